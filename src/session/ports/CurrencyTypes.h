#pragma once
// Why coins are spent or earned; reported to analytics with every change of the balance.
#include <cstdint>

#include "core/EnumNames.h"

enum class CurrencySpendType : std::int32_t { None = 0, GameEntryFee = 1, CompetitionEntryFee = 2 };
enum class CurrencySourceType : std::int32_t { None = 0, WinGame = 1 };

template <> struct EnumNames<CurrencySpendType> {
  using E = CurrencySpendType;
  static constexpr EnumMember<E> Members[] = {
      {E::None, "None"}, {E::GameEntryFee, "GameEntryFee"}, {E::CompetitionEntryFee, "CompetitionEntryFee"}};
};
template <> struct EnumNames<CurrencySourceType> {
  using E = CurrencySourceType;
  static constexpr EnumMember<E> Members[] = {{E::None, "None"}, {E::WinGame, "WinGame"}};
};
