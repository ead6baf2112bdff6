#pragma once
// Drives every registered AsyncFlow once a frame: time-outs first, then the owner's conclusion,
// retries and checked transitions. An error thrown by one flow ends that frame's pass (the engine
// logs it); the flows after it advance in the next frame.
#include <vector>

#include "core/AsyncFlow.h"
#include "platform/engine/Component.h"

class AsyncFlowController : public platform::Component {
public:
  // Process-wide, in registration order; a flow leaves the list when it is destroyed.
  static void RegisterFlow(AsyncFlow* flow);
  static void UnregisterFlow(AsyncFlow* flow);
  static const std::vector<AsyncFlow*>& Flows() { return _flows; }

  ~AsyncFlowController() override;

  // Defines and resets every registered flow; nothing is driven before it.
  void Init();
  void Update() override;

  // Enters the one state the current state may lead to, when there is exactly one.
  void NextState(AsyncFlow& flow);

  // One pass over the flows at game time `now` (Update passes the engine clock).
  void Advance(double now);

private:
  void SetState(AsyncFlow& flow, int target, double now);
  void ChangeToAllowedState(AsyncFlow& flow, int target, double now);
  void AdvanceFlow(AsyncFlow& flow, double now);
  static void ResetRequested(AsyncFlow& flow);
  double Now() const;

  static std::vector<AsyncFlow*> _flows;
  bool _initiated = false;
};
