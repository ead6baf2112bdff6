#pragma once
// A flow over its own enumeration of states T: a definition subclasses this, fills its states in
// DefineFlowSteps with AddState and GetBitsFromEnums, and then calls the base DefineFlowSteps.
#include <initializer_list>
#include <string>

#include "core/AsyncFlow.h"

template <NamedEnum T> class AsyncFlowTyped : public AsyncFlow {
public:
  Event<T> EStateStarted;       // every entry, retries included
  Event<T, bool> EStateEnded;   // time-outs only, always with false

  // A flow over a plain int enumeration maps a member to its value.
  virtual T StateNumToEnum(int stateNum) const { return static_cast<T>(stateNum); }
  virtual int EnumToStateNum(T state) const { return static_cast<int>(state); }

  using AsyncFlow::ConcludeCurrentState;
  using AsyncFlow::ConcludeState;
  virtual bool ConcludeState(T state, bool success) { return AsyncFlow::ConcludeState(EnumToStateNum(state), success); }
  virtual bool ConcludeState(T state, T nextStateRNumChoice) {
    return AsyncFlow::ConcludeState(EnumToStateNum(state), EnumToStateNum(nextStateRNumChoice));
  }
  virtual bool ConcludeState(T state, T nextStateEnumChoice, bool success) {
    return AsyncFlow::ConcludeState(EnumToStateNum(state), EnumToStateNum(nextStateEnumChoice), success);
  }
  virtual bool ConcludeCurrentState(T nextStateNumChoice) { return ConcludeState(CurrentStateEnum(), nextStateNumChoice); }

  T CurrentStateEnum() const { return StateNumToEnum(CurrentStateNum); }

  void AddState(T stateEnum, const AsyncFlowState& state) { AddStateAt(EnumToStateNum(stateEnum), state); }

  std::uint32_t GetBitsFromEnums(std::initializer_list<T> stateEnums) const {
    std::uint32_t bits = 0;
    for (T state : stateEnums) bits |= AsyncFlowState::BitOf(EnumToStateNum(state));
    return bits;
  }

  std::string GetStateName(int stateNum) const override {
    const std::string_view name = EnumToName(StateNumToEnum(stateNum));
    return name.empty() ? AsyncFlow::GetStateName(stateNum) : std::string(name);
  }

  void NotifyStaeStarted() override { EStateStarted(StateNumToEnum(CurrentStateNum)); }
  void NotifyStaeEnded(bool success) override { EStateEnded(StateNumToEnum(CurrentStateNum), success); }
};
