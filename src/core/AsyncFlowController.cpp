/*
 * Runs the registered flows through their states. Init defines and resets the flows in the shared
 * list, so they have to be registered before it; after that each Update passes the clock time
 * through Advance to AdvanceFlow. There a time-out or a recorded conclusion selects the target,
 * ChangeToAllowedState checks it against the tables, and SetState arms the timers and tells the
 * owner that the state has started. Retries and NextState go to SetState directly.
 */
#include "core/AsyncFlowController.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "platform/engine/Engine.h"

std::vector<AsyncFlow*> AsyncFlowController::_flows;

void AsyncFlowController::RegisterFlow(AsyncFlow* flow) {
  // A second entry for the same flow would advance it twice a frame, so duplicates are dropped, as
  // is null.
  if (flow != nullptr && std::find(_flows.begin(), _flows.end(), flow) == _flows.end()) _flows.push_back(flow);
}

void AsyncFlowController::UnregisterFlow(AsyncFlow* flow) { std::erase(_flows, flow); }

AsyncFlowController::~AsyncFlowController() = default;

void AsyncFlowController::Init() {
  // Walks the list itself, not a copy, so DefineFlowSteps must not register or destroy flows.
  for (AsyncFlow* flow : _flows) {
    flow->DefineFlowSteps();
    // PreInit lets the Reset below pass without the check that the current state is resetable.
    flow->CurrentStateReason = AsyncFlow::StateReason::PreInit;
    // The handler needs only the flow, so the subscription can outlive this component safely.
    if (!flow->_resetHandlerAttached) flow->EResetRequested.Subscribe(&AsyncFlowController::ResetRequested);
    // Remembered in the flow so that another Init does not subscribe the handler twice.
    flow->_resetHandlerAttached = true;
    flow->Reset();
  }
  _initiated = true;
}

void AsyncFlowController::Update() { Advance(Now()); }

void AsyncFlowController::Advance(double now) {
  if (!_initiated) return;
  // A copy: an owner's handler may register or destroy flows while we walk.
  const std::vector<AsyncFlow*> flows = _flows;
  // The search compares addresses only, so a flow destroyed earlier in this pass is skipped
  // without being touched.
  for (AsyncFlow* flow : flows)
    if (std::find(_flows.begin(), _flows.end(), flow) != _flows.end()) AdvanceFlow(*flow, now);
}

void AsyncFlowController::AdvanceFlow(AsyncFlow& flow, double now) {
  using Reason = AsyncFlow::StateReason;
  using Resolve = AsyncFlowState::StateResolveType;
  const AsyncFlowState& current = flow.RequireState(flow.CurrentStateNum);

  // A Timeout of zero or less means no deadline. The test comes before the conclusion, so an
  // answer recorded after the deadline but before this pass loses to the time-out.
  if (current.Timeout > 0 && flow.Timer < now) {
    // A time-out is never retried.
    flow.NotifyStaeEnded(false);
    flow.CurrentStateReason = Reason::StateTimeout;
    // With TimeoutStateNum -1 and FailureStateNum 7 the flow goes to 7. If both are negative, the
    // lookup of the target throws.
    ChangeToAllowedState(flow, current.TimeoutStateNum >= 0 ? current.TimeoutStateNum : current.FailureStateNum, now);
    return;
  }
  if (flow.IsMultistateTimerRunning && flow.MultistateTimer < now) {
    flow.NotifyStaeEnded(false);
    flow.CurrentStateReason = Reason::MultistateTimeout;
    // Cleared before the transition, since SetState throws when the target starts a multi-state
    // timer while one is still running.
    flow.IsMultistateTimerRunning = false;
    int target = flow.MultistateTimerTimeoutState;
    if (target < 0) target = current.TimeoutStateNum >= 0 ? current.TimeoutStateNum : current.FailureStateNum;
    ChangeToAllowedState(flow, target, now);
    return;
  }
  if (!flow.IsStateResolved) return;

  // Cleared first, so a conclusion whose transition throws is not applied again in the next frame.
  flow.IsStateResolved = false;
  // A MultiOption state ignores IsStateSuccess. A SuccessMultiOptionFail state concluded with
  // false falls through to the retry and failure branches.
  const bool chosen = current.ResolveType == Resolve::MultiOption ||
                      (current.ResolveType == Resolve::SuccessMultiOptionFail && flow.IsStateSuccess);
  if (chosen) {
    flow.CurrentStateReason =
        current.ResolveType == Resolve::MultiOption ? Reason::MultiOptionChoice : Reason::SuccessMultiOptionChoice;
    ChangeToAllowedState(flow, flow.NextStateNumChoice, now);
  } else if (flow.IsStateSuccess) {
    flow.CurrentStateReason = Reason::Success;
    ChangeToAllowedState(flow, current.SuccessStateNum, now);
  } else if (flow._retryCount < current.Retries) {
    // The deadline armed at the first entry bounds the state with all its retries.
    flow.CurrentStateReason = Reason::Retry;
    // With Retries 2, the first two failures re-enter the state (counter 0, then 1) and the third
    // finds 2 and goes to the failure state. Going straight to SetState means a state need not
    // list itself as an allowed target.
    SetState(flow, flow.CurrentStateNum, now);
  } else {
    flow.CurrentStateReason = Reason::Failure;
    ChangeToAllowedState(flow, current.FailureStateNum, now);
  }
}

void AsyncFlowController::SetState(AsyncFlow& flow, int target, double now) {
  AsyncFlowState& next = flow.RequireState(target);
  // Any entry into the same state counts as a retry, even one reached by success or choice, and
  // leaves the running deadlines as they are.
  if (target == flow.CurrentStateNum) {
    ++flow._retryCount;
  } else {
    flow._retryCount = 0;
    if (next.Timeout > 0) flow.Timer = now + next.Timeout;
    // Entering one of the condition states stops the timer. This has to precede the block below,
    // so that such a state can start a multi-state timer of its own.
    if (flow.IsMultistateTimerRunning && (flow.MultistateTimerConditionStatesBits & next.StateBit) != 0)
      flow.IsMultistateTimerRunning = false;
    if (next.MultistateTimeout > 0) {
      if (flow.IsMultistateTimerRunning) throw std::runtime_error("Multistate Timer Already Running");
      flow.IsMultistateTimerRunning = true;
      flow.MultistateTimer = now + next.MultistateTimeout;
      flow.MultistateTimerConditionStatesBits = next.MultistateTimerConditionStatesBits;
      flow.MultistateTimerTimeoutState = next.MultistateTimerTimeoutStateNum;
    }
  }
  // The number is set and the flag cleared before the owner is told, so the owner may conclude the
  // new state from inside NotifyStaeStarted; clearing the flag later would lose that answer.
  flow.CurrentStateNum = target;
  flow.IsStateResolved = false;
  flow.NotifyStaeStarted();
}

// Both sides have to agree: the target must list the current state, and the current state must
// list the target. An entry in the target's AlwaysAllowedFromStatesBits satisfies both checks
// alone.
void AsyncFlowController::ChangeToAllowedState(AsyncFlow& flow, int target, double now) {
  const AsyncFlowState& current = flow.RequireState(flow.CurrentStateNum);
  const AsyncFlowState& next = flow.RequireState(target);
  const std::uint32_t currentBit = AsyncFlowState::BitOf(flow.CurrentStateNum);
  const std::uint32_t targetBit = AsyncFlowState::BitOf(target);
  if (((next.AllowedFromStatesBits | next.AlwaysAllowedFromStatesBits) & currentBit) == 0)
    throw std::runtime_error("The state " + flow.GetStateName(target) + " is not allowed to be entered from the state " +
                             flow.GetStateName(flow.CurrentStateNum));
  if ((current.AllowedToStatesBits & targetBit) == 0 && (next.AlwaysAllowedFromStatesBits & currentBit) == 0)
    throw std::runtime_error("The state " + flow.GetStateName(flow.CurrentStateNum) + " is not allowed to enter the state " +
                             flow.GetStateName(target));
  SetState(flow, target, now);
}

void AsyncFlowController::NextState(AsyncFlow& flow) {
  const AsyncFlowState& current = flow.RequireState(flow.CurrentStateNum);
  // With no allowed target or several there is no single next state, and the call does nothing.
  // Unlike ChangeToAllowedState, this method does not throw for a move the target refuses.
  if (std::popcount(current.AllowedToStatesBits) != 1) return;
  // With exactly one bit set, the count of trailing zeros is the state number: a mask of 32 gives
  // 5.
  const int target = std::countr_zero(current.AllowedToStatesBits);
  const AsyncFlowState* next = flow.StateByNum(target);
  if (next == nullptr) return;
  if (((next->AllowedFromStatesBits | next->AlwaysAllowedFromStatesBits) & AsyncFlowState::BitOf(flow.CurrentStateNum)) == 0)
    return;
  SetState(flow, target, Now());
}

void AsyncFlowController::ResetRequested(AsyncFlow& flow) {
  if (flow.CurrentStateReason != AsyncFlow::StateReason::PreInit) {
    const AsyncFlowState* current = flow.StateByNum(flow.CurrentStateNum);
    if (current == nullptr || !current->Resetable)
      throw std::runtime_error("The state " + flow.GetStateName(flow.CurrentStateNum) + " is not resetable");
  }
  // Directly: no entry event, and the timer, resolution flag and retry counter stay as they are.
  flow.CurrentStateReason = AsyncFlow::StateReason::Init;
  flow.CurrentStateNum = flow.InitialStateNum;
}

// Deadlines armed by NextState use this clock, so a caller that drives Advance itself has to pass
// times on the same scale.
double AsyncFlowController::Now() const { return GetEngine().GetClock().Time(); }
