/*
 * Keeps a flow's table of states and records how the current state was concluded. Each conclusion
 * looks up the state, checks that its resolve type fits the overload called, marks it resolved and
 * only then stores the outcome. Nothing here moves the flow on: AsyncFlowController reads the
 * stored outcome in its next pass.
 */
#include "core/AsyncFlow.h"

#include <stdexcept>

#include "core/AsyncFlowController.h"
#include "platform/phone/CrashKeys.h"

// The controller's list holds raw pointers, so a flow has to leave it before its memory goes away.
AsyncFlow::~AsyncFlow() { AsyncFlowController::UnregisterFlow(this); }

AsyncFlowState* AsyncFlow::StateByNum(int stateNum) {
  // The range test must come first, because the array index is unchecked.
  if (stateNum < 0 || stateNum >= MaxStates || !_states[stateNum]) return nullptr;
  return &*_states[stateNum];
}

AsyncFlowState& AsyncFlow::RequireState(int stateNum) {
  AsyncFlowState* state = StateByNum(stateNum);
  if (state == nullptr) throw std::runtime_error("The state " + GetStateName(stateNum) + " does not exist");
  return *state;
}

std::string AsyncFlow::GetStateName(int stateNum) const { return "Num " + std::to_string(stateNum); }

void AsyncFlow::AddStateAt(int stateNum, const AsyncFlowState& state) {
  if (stateNum < 0 || stateNum >= MaxStates)
    throw std::runtime_error("the state " + GetStateName(stateNum) + " is outside the 32 state slots");
  // Refusing an occupied slot means a repeated number in a definition fails at once and does not
  // replace the earlier state.
  if (_states[stateNum]) throw std::runtime_error("the state " + GetStateName(stateNum) + " already exists");
  _states[stateNum] = state;
}

// Each state learns its number from its slot: a record in slot 5 gets Init(5). Slots added after
// this call stay without a number.
void AsyncFlow::DefineFlowSteps() {
  for (int i = 0; i < MaxStates; ++i)
    if (_states[i]) _states[i]->Init(i);
}

// The type of the second argument picks the overload: ConcludeState(3, true) lands here, while
// ConcludeState(3, 1) is taken as a choice of next state and throws for a SuccessFail state.
bool AsyncFlow::ConcludeState(int stateToConclude, bool success) {
  const AsyncFlowState& state = RequireState(stateToConclude);
  if (state.ResolveType != AsyncFlowState::StateResolveType::SuccessFail)
    throw std::runtime_error("You cant conclude a " + EnumToText(state.ResolveType) + " state " +
                             GetStateName(stateToConclude) + ", with a success boolean");
  MarkResolved(stateToConclude);
  IsStateSuccess = success;
  return success;
}

// The returned false is no sign of failure; a refused conclusion throws.
bool AsyncFlow::ConcludeState(int stateToConclude, int nextStateNumChoice) {
  const AsyncFlowState& state = RequireState(stateToConclude);
  if (state.ResolveType != AsyncFlowState::StateResolveType::MultiOption)
    throw std::runtime_error("You cant conclude a " + EnumToText(state.ResolveType) + " state " +
                             GetStateName(stateToConclude) + ", with a next state indicator");
  MarkResolved(stateToConclude);
  NextStateNumChoice = nextStateNumChoice;
  return false;
}

bool AsyncFlow::ConcludeState(int stateToConclude, int nextStateNumChoice, bool success) {
  const AsyncFlowState& state = RequireState(stateToConclude);
  if (state.ResolveType != AsyncFlowState::StateResolveType::SuccessMultiOptionFail)
    throw std::runtime_error("You're trying to conclude a " + EnumToText(state.ResolveType) + " state: '" +
                             GetStateName(stateToConclude) + "', with a success boolean and next state indicator");
  MarkResolved(stateToConclude);
  // The choice is stored on failure too, but the controller follows it only when success is true.
  NextStateNumChoice = nextStateNumChoice;
  IsStateSuccess = success;
  return false;
}

// Takes whichever state is current, so it cannot detect a late answer; use it only when the answer
// surely belongs to that state.
bool AsyncFlow::ConcludeCurrentState(int nextStateNumChoice) {
  return ConcludeState(CurrentStateNum, nextStateNumChoice);
}

// A conclusion of a state that is no longer current (a late answer after a time-out) throws before
// it can touch the outcome fields of the state that is.
void AsyncFlow::MarkResolved(int stateToConclude) {
  if (stateToConclude != CurrentStateNum)
    throw std::runtime_error("Unable to conclude state " + GetStateName(stateToConclude) +
                             ". Current State is: " + GetStateName(CurrentStateNum));
  // Reached only after the check above, so a refused conclusion does not change the crash key.
  platform::CrashKeys::SetCustomKey("LoginState", GetStateName(stateToConclude));
  // A second conclusion before the controller's next pass is accepted, and its outcome replaces
  // the first.
  IsStateResolved = true;
}

void AsyncFlow::Reset() { EResetRequested(*this); }
