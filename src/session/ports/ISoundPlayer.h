#pragma once
// The sound service as the session calls it, with the framework's sound names. The UI layer's
// SoundMaster implements it and registers itself as Instance; a null Instance plays nothing.
#include <cstdint>

class ISoundPlayer {
public:
  enum class SoundName : std::int32_t {
    EndTurnV = 0, InvalidMove = 1, TakeTile = 2, SwitchTurnPlayer = 3, SwitchTurnEnemy = 4, Deal = 5, Undo = 6,
    ArrangeBy = 7, ArrangeByValue = 8, ArrangeByColor = 9, SingleTilePut = 10, MultiTilesPut = 11, TileSelected = 12,
    TimerLastSeconds = 13, TimerEnded = 14, Win = 15, Lose = 16, LevelUp = 17, ShopMoney = 18, InitialBonus = 19,
    MenuLoad = 20, FinalRound = 21, RateOneStars = 22, RateTwoStars = 23, RateThreeStars = 24, RateFourStars = 25,
    RateFiveStars = 26, JokerTaken = 27, OpponentTakeTile = 28, WinBeginner = 29, LoseBeginner = 30, Penalty = 31,
    Notification = 32, PlayerLeft = 33, LastTile = 34, Popup = 35
  };
  enum class ButtonClickType : std::int32_t {
    Neutral = 0, Positive = 1, Negative = 2, Pop = 3, Click = 4, Click2 = 5, Click3 = 6, Click4 = 7,
    ClangingCoinClick = 8, MouseClick = 9, LightClick = 10, ToggledOff = 11, ToggledOn = 12
  };
  // The card game's own sounds; a key of this enumeration is another sound than the SoundName of the same
  // number.
  enum class MavoSoundName : std::int32_t {
    SwitchDirection = 0, SkipTurn = 1, SwitchColor = 2, TwoPlusActivated = 3, TwoCardsTaken = 4, EndTurn = 5,
    LastCard = 6, PlayerTurn = 7, TournamentWin = 8, TournamentLose = 9, TournamentHighScore = 10,
    ScoreBubblesToCenter = 11, ScoreBubblesToUser = 12, PointsToProfileStrip = 13
  };

  static inline ISoundPlayer* Instance = nullptr;

  virtual ~ISoundPlayer() = default;
  // Plays now, or after the delay a previous sound imposed.
  virtual void PlayNamedSound(SoundName soundName) = 0;
  virtual void PlayNamedSound(MavoSoundName soundName) = 0;
};
