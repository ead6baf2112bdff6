#pragma once
// Counts down to a moment of the local wall clock, redrawing about twice a second (game time), and
// raises ECountDownEnded when the moment has come. At the end the display always shows zero.
#include <cstdint>

#include "core/Event.h"
#include "platform/engine/Component.h"

class BaseCountDownView : public platform::Component {
public:
  Event<> ECountDownEnded;

  // From now on the local clock; the remaining time shows at once.
  void StartCountDown(float seconds);
  // To a local date-time in ticks (100 ns since 0001-01-01); the display follows at the next step
  // once more than 0.5 s of game time have passed.
  void StartCountDownTo(std::int64_t endLocalTicks);
  bool IsRunning() const { return _shouldRun; }

  virtual void UpdateTimers(double secondsLeft) = 0;

protected:
  void OnEnable() override;
  void FixedUpdate() override;

private:
  void UpdateStep();

  bool _shouldRun = false;
  std::int64_t _endTime = 0;
  double _lastUpdateTime = 0;
};
