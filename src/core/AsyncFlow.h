#pragma once
// A table-driven asynchronous procedure: up to 32 states, each saying where it may be entered from,
// where it may lead, how it is concluded and when it times out. The owner starts each state's work
// when told the state was entered and concludes the state; AsyncFlowController applies conclusions,
// retries, time-outs and checked transitions once a frame. Every misuse throws std::runtime_error.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/AsyncFlowState.h"
#include "core/Event.h"

class AsyncFlowController;

class AsyncFlow {
public:
  static constexpr int MaxStates = 32;

  enum class StateReason {
    PreInit = 0,
    Init = 1,
    Success = 2,
    MultiOptionChoice = 3,
    SuccessMultiOptionChoice = 4,
    Failure = 5,
    StateTimeout = 6,
    MultistateTimeout = 7,
    Retry = 8
  };

  AsyncFlow() = default;
  virtual ~AsyncFlow();
  AsyncFlow(const AsyncFlow&) = delete;
  AsyncFlow& operator=(const AsyncFlow&) = delete;

  int CurrentStateNum = 0;
  int InitialStateNum = 0;
  bool IsStateSuccess = false;  // the last reported outcome
  int NextStateNumChoice = 0;   // the last chosen next state
  bool IsStateResolved = false;
  bool IsMultistateTimerRunning = false;
  std::uint32_t MultistateTimerConditionStatesBits = 0;
  int MultistateTimerTimeoutState = -1;
  double Timer = 0;            // deadline of the current state, game-clock seconds
  double MultistateTimer = 0;  // deadline of the multi-state timer
  StateReason CurrentStateReason = StateReason::Init;

  // Raised by Reset; the controller performs the reset.
  Event<AsyncFlow&> EResetRequested;

  AsyncFlowState* CurrentState() { return StateByNum(CurrentStateNum); }
  AsyncFlowState* StateByNum(int stateNum);  // none for an empty slot or a number outside 0..31

  // Conclusions: they record the outcome; the transition happens in the controller's next pass.
  bool ConcludeState(int stateToConclude, bool success);                          // SuccessFail
  bool ConcludeState(int stateToConclude, int nextStateNumChoice);                // MultiOption
  bool ConcludeState(int stateToConclude, int nextStateNumChoice, bool success);  // SuccessMultiOptionFail
  bool ConcludeCurrentState(int nextStateNumChoice);

  void Reset();

  // Retries of the current state so far; one counter per flow.
  int RetryCount() const { return _retryCount; }

  virtual void NotifyStaeStarted() = 0;
  virtual void NotifyStaeEnded(bool success) = 0;
  virtual std::string GetStateName(int stateNum) const;  // "Num 5"
  // A definition fills its slots with AddStateAt and then calls this base, which numbers the slots.
  virtual void DefineFlowSteps();

protected:
  // Puts a definition's record in its slot; throws for an occupied slot or a number outside 0..31.
  void AddStateAt(int stateNum, const AsyncFlowState& state);
  // The state record, or a clear error for a number that holds no state.
  AsyncFlowState& RequireState(int stateNum);

private:
  friend class AsyncFlowController;
  void MarkResolved(int stateToConclude);

  std::array<std::optional<AsyncFlowState>, MaxStates> _states;
  int _retryCount = 0;
  bool _resetHandlerAttached = false;
};

template <> struct EnumNames<AsyncFlow::StateReason> {
  using T = AsyncFlow::StateReason;
  static constexpr EnumMember<T> Members[] = {
      {T::PreInit, "PreInit"},
      {T::Init, "Init"},
      {T::Success, "Success"},
      {T::MultiOptionChoice, "MultiOptionChoice"},
      {T::SuccessMultiOptionChoice, "SuccessMultiOptionChoice"},
      {T::Failure, "Failure"},
      {T::StateTimeout, "StateTimeout"},
      {T::MultistateTimeout, "MultistateTimeout"},
      {T::Retry, "Retry"},
  };
};
