/*
 * Compile-time tables that give the enumerators of the three sound enumerations a spelling at run
 * time, which C++ does not provide by itself. FillStandardSoundTables loops over each Members
 * array and turns each entry into one record, building the clip's lookup name from the string. An
 * enumerator left out here therefore gets no record there, and the compiler does not report the
 * gap. The string, not the enumerator, decides which clip is looked up.
 */
#pragma once
// Member names of the sound enumerations: the clips of the audio port are named after them
// ("Sound.<SoundName>", "Mavo.<MavoSoundName>", "Click.<ButtonClickType>").
#include "core/EnumNames.h"
#include "ui/sound/MavoSoundMaster.h"

// A new SoundName needs an entry here as well as in the enumeration. Entry order becomes the order
// of the service's Sounds list.
template <> struct EnumNames<ISoundPlayer::SoundName> {
  using E = ISoundPlayer::SoundName;
  static constexpr EnumMember<E> Members[] = {
      {E::EndTurnV, "EndTurnV"}, {E::InvalidMove, "InvalidMove"}, {E::TakeTile, "TakeTile"},
      {E::SwitchTurnPlayer, "SwitchTurnPlayer"}, {E::SwitchTurnEnemy, "SwitchTurnEnemy"}, {E::Deal, "Deal"},
      {E::Undo, "Undo"}, {E::ArrangeBy, "ArrangeBy"}, {E::ArrangeByValue, "ArrangeByValue"},
      {E::ArrangeByColor, "ArrangeByColor"}, {E::SingleTilePut, "SingleTilePut"}, {E::MultiTilesPut, "MultiTilesPut"},
      {E::TileSelected, "TileSelected"}, {E::TimerLastSeconds, "TimerLastSeconds"}, {E::TimerEnded, "TimerEnded"},
      {E::Win, "Win"}, {E::Lose, "Lose"}, {E::LevelUp, "LevelUp"}, {E::ShopMoney, "ShopMoney"},
      {E::InitialBonus, "InitialBonus"}, {E::MenuLoad, "MenuLoad"}, {E::FinalRound, "FinalRound"},
      {E::RateOneStars, "RateOneStars"}, {E::RateTwoStars, "RateTwoStars"}, {E::RateThreeStars, "RateThreeStars"},
      {E::RateFourStars, "RateFourStars"}, {E::RateFiveStars, "RateFiveStars"}, {E::JokerTaken, "JokerTaken"},
      {E::OpponentTakeTile, "OpponentTakeTile"}, {E::WinBeginner, "WinBeginner"}, {E::LoseBeginner, "LoseBeginner"},
      {E::Penalty, "Penalty"}, {E::Notification, "Notification"}, {E::PlayerLeft, "PlayerLeft"},
      {E::LastTile, "LastTile"}, {E::Popup, "Popup"}};
};

// Each click type should stand here once: PlayClick plays every record of a type, so a second
// entry for the same type would sound twice on one press.
template <> struct EnumNames<ISoundPlayer::ButtonClickType> {
  using E = ISoundPlayer::ButtonClickType;
  static constexpr EnumMember<E> Members[] = {
      {E::Neutral, "Neutral"}, {E::Positive, "Positive"}, {E::Negative, "Negative"}, {E::Pop, "Pop"},
      {E::Click, "Click"}, {E::Click2, "Click2"}, {E::Click3, "Click3"}, {E::Click4, "Click4"},
      {E::ClangingCoinClick, "ClangingCoinClick"}, {E::MouseClick, "MouseClick"}, {E::LightClick, "LightClick"},
      {E::ToggledOff, "ToggledOff"}, {E::ToggledOn, "ToggledOn"}};
};

// These entries are looked up under a prefix of their own, so a name here may equal one in the
// SoundName table without both reaching the same clip.
template <> struct EnumNames<MavoSoundMaster::MavoSoundName> {
  using E = MavoSoundMaster::MavoSoundName;
  static constexpr EnumMember<E> Members[] = {
      {E::SwitchDirection, "SwitchDirection"}, {E::SkipTurn, "SkipTurn"}, {E::SwitchColor, "SwitchColor"},
      {E::TwoPlusActivated, "TwoPlusActivated"}, {E::TwoCardsTaken, "TwoCardsTaken"}, {E::EndTurn, "EndTurn"},
      {E::LastCard, "LastCard"}, {E::PlayerTurn, "PlayerTurn"}, {E::TournamentWin, "TournamentWin"},
      {E::TournamentLose, "TournamentLose"}, {E::TournamentHighScore, "TournamentHighScore"},
      {E::ScoreBubblesToCenter, "ScoreBubblesToCenter"}, {E::ScoreBubblesToUser, "ScoreBubblesToUser"},
      {E::PointsToProfileStrip, "PointsToProfileStrip"}};
};
