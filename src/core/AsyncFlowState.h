#pragma once
// One state of an asynchronous flow: where it may be entered from, where it may lead, how it is
// concluded, and its time-outs and retries. Bit n of a mask stands for state n (mod 32).
#include <cstdint>

#include "core/EnumNames.h"

class AsyncFlowState {
public:
  enum class StateResolveType {
    SuccessFail = 0,            // concluded with a success flag; success goes to SuccessStateNum
    MultiOption = 1,            // concluded with the next state chosen by the owner
    SuccessMultiOptionFail = 2  // concluded with a success flag and a next state used on success
  };

  // The defaults leave bit 31 clear: with them, state 31 can neither be entered nor be left.
  static constexpr std::uint32_t DefaultMask = 0x7FFFFFFFu;

  int StateNum = 0;            // set by Init
  std::uint32_t StateBit = 0;  // set by Init
  std::uint32_t AllowedFromStatesBits = DefaultMask;
  std::uint32_t AllowedToStatesBits = DefaultMask;
  std::uint32_t AlwaysAllowedFromStatesBits = 0;  // overrides both masks above
  float Timeout = 0;                              // seconds; 0 or less = none
  int Retries = 0;                                // re-entries allowed after failures
  float MultistateTimeout = 0;                    // above 0: entering arms the flow's multi-state timer
  int SuccessStateNum = 0;
  int FailureStateNum = 0;  // also a time-out's target when TimeoutStateNum is -1
  int TimeoutStateNum = -1;
  std::uint32_t MultistateTimerConditionStatesBits = 0;  // entering one of these stops the timer armed here
  int MultistateTimerTimeoutStateNum = -1;
  bool Resetable = false;
  StateResolveType ResolveType = StateResolveType::SuccessFail;

  static constexpr std::uint32_t BitOf(int stateNum) {
    return 1u << (static_cast<unsigned>(stateNum) % 32u);
  }

  // Takes the slot number and adds the targets implied by the resolve type to AllowedToStatesBits.
  void Init(int stateNum) {
    StateNum = stateNum;
    StateBit = BitOf(stateNum);
    switch (ResolveType) {
      case StateResolveType::SuccessFail:
        AllowedToStatesBits |= BitOf(SuccessStateNum) | BitOf(FailureStateNum);
        break;
      case StateResolveType::SuccessMultiOptionFail: AllowedToStatesBits |= BitOf(FailureStateNum); break;
      case StateResolveType::MultiOption: break;
    }
    if (TimeoutStateNum >= 0) AllowedToStatesBits |= BitOf(TimeoutStateNum);
  }
};

template <> struct EnumNames<AsyncFlowState::StateResolveType> {
  using T = AsyncFlowState::StateResolveType;
  static constexpr EnumMember<T> Members[] = {
      {T::SuccessFail, "SuccessFail"},
      {T::MultiOption, "MultiOption"},
      {T::SuccessMultiOptionFail, "SuccessMultiOptionFail"},
  };
};
