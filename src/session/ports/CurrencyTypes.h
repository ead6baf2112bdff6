/*
 * Gives coin movements a spend or earn reason and pairs each enumerator with its text name, so a
 * reason can be looked up as a string through EnumNames.
 */
#pragma once
// Why coins are spent or earned; reported to analytics with every change of the balance.
#include <cstdint>

#include "core/EnumNames.h"

// None is 0 in both enums, so a value-initialised reason is None.
enum class CurrencySpendType : std::int32_t { None = 0, GameEntryFee = 1, CompetitionEntryFee = 2 };
enum class CurrencySourceType : std::int32_t {
  None = 0, WinGame = 1, ShopPurchase = 2, DailyBonus = 3, RewardedVideoShop = 4, RewardedVideoDailyBonus = 5,
  LevelUpRewardedVideo = 6, LevelUpBonus = 7, CompetitionWin = 8
};

template <> struct EnumNames<CurrencySpendType> {
  using E = CurrencySpendType;
  static constexpr EnumMember<E> Members[] = {
      {E::None, "None"}, {E::GameEntryFee, "GameEntryFee"}, {E::CompetitionEntryFee, "CompetitionEntryFee"}};
};
// Written by hand: a source added to the enum needs its own entry here, since nothing in this
// header ties the two lists together.
template <> struct EnumNames<CurrencySourceType> {
  using E = CurrencySourceType;
  static constexpr EnumMember<E> Members[] = {
      {E::None, "None"}, {E::WinGame, "WinGame"}, {E::ShopPurchase, "ShopPurchase"}, {E::DailyBonus, "DailyBonus"},
      {E::RewardedVideoShop, "RewardedVideoShop"}, {E::RewardedVideoDailyBonus, "RewardedVideoDailyBonus"},
      {E::LevelUpRewardedVideo, "LevelUpRewardedVideo"}, {E::LevelUpBonus, "LevelUpBonus"},
      {E::CompetitionWin, "CompetitionWin"}};
};
