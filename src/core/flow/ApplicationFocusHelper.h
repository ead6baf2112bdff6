#pragma once
// One place that turns the engine's focus and pause callbacks into a single focus event: a callback
// that does not change the focus raises nothing.
#include <string>

#include "core/Event.h"
#include "platform/engine/Component.h"

class ApplicationFocusHelper : public platform::Component {
public:
  static inline Event<bool> EOnFocusChanged;

  static bool FocusState() { return _focusStateInternal; }
  static void ResetForTests();

protected:
  // The platform's first report: a program that starts in front has the focus.
  void Start() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;

private:
  static void SetApplicationFocus(const std::string& whereFrom);

  static inline bool _focusStateInternal = false;
  static inline bool _focusStateExternal = false;
};
