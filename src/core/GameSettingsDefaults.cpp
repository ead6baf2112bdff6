/*
 * Fills the settings object and the computer-player name generator with their built-in values.
 * Both functions only assign, so a second call gives the same result and overwrites whatever was
 * set before. Several values are positions in lists assigned further down, or must agree with
 * another value here, so edit them together.
 */
#include "core/GameSettingsDefaults.h"

#include "core/MavoGameSettings.h"
#include "core/NonHumanPlayerInfoGenerator.h"

using Color = platform::toolkit::Color;
using Language = TranslateUtil::LanguageName;

void FillDefaultGameSettings(MavoGameSettings& s) {
  // --- Storage and preference defaults -----------------------------------------------------------
  s.LocalStorageVersion = "v1_";  // a new value wipes every device's store once
  // The time and value indexes in this block are positions, not amounts. Counted from zero, turn
  // time 2 is the 20 in GameTimesLowToHigh and game value 0 is the 100 in GameValuesLowToHigh.
  s.SingleTurnTimeIndexDefault = 2;
  s.SinglePlayersNumDefault = 4;
  s.MultiTurnTimeIndexDefault = 2;
  s.MultiGameValueIndexDefault = 0;
  s.MultiPlayersNumDefault = 4;
  s.PrivateTurnTimeIndexDefault = 2;
  s.PrivateGameValueIndexDefault = 0;
  s.DifficultyLevelDefault = 1;
  // Keep the default among SupportedLanguages below.
  s.LanguageDefault = Language::English;
  s.SoundsOnDefault = true;
  s.VibrateOnDefault = true;
  s.SupportedLanguages = {Language::English, Language::German,  Language::French,     Language::Dutch,
                          Language::Korean,  Language::Spanish, Language::Chinese,    Language::Hebrew,
                          Language::Polish,  Language::Portuguese, Language::Turkish};

  // --- Feature switches and identity --------------------------------------------------------------
  s.InitFirebaseInLoadingScene = true;
  // The same identifier is written out again inside GoogleStoreURL, so a change here needs one
  // there.
  s.BundleID = "com.mavo.game";
  s.IsAmazonBuild = false;
  s.IsFacebookBuild = false;
  s.AllowAppInvite = false;
  s.AllowPrivateGame = true;
  s.AllowInvitationalGame = true;
  s.AllowPlatformConnectivity = false;
  s.EnableFriendsList = true;
  s.ConnectUsingDatabaseID = true;
  s.RemainOnlineInMainMenu = false;
  s.TypeOfLobby = BaseGameSettings::LobbyType::TableLobbyAndCreate;
  s.ChatEnabled = true;
  s.ShowBackToMenuAnimationsDuringGame = false;
  s.MatchmakingActive = true;
  s.ShowAdBetweenRounds = false;
  s.SinglePlayerAffectsScore = false;
  s.CensorePlayerNames = true;
  s.SkipStartScreenOnSinglePlayerGames = true;
  s.PlayerHasDeathAnimation = false;
  s.ChatMutePersistBetweenSessions = true;
  s.HasDynamicAdsByRatio = true;
  s.WaitForDynamicAdSettingsBeforeInit = false;
  s.DailyBonusHasThreshhold = true;

  // --- Links ---------------------------------------------------------------------------------------
  s.SiteURL = "https://www.mavo-game.example/";
  s.GoogleStoreURL = "https://play.google.com/store/apps/details?id=com.mavo.game";
  s.iOSStoreURL = "https://apps.apple.com/app/id0000000000";
  // Reads the field assigned two lines up, so it has to stay below that assignment.
  s.ActiveBuildStoreURL = s.GoogleStoreURL;
  s.SupportSiteURL = "https://www.mavo-game.example";
  s.HebrewRulesURL = "https://www.mavo-game.example/rules-he.html";
  s.RulesURL = "https://www.mavo-game.example/rules.html";
  s.CommunityGroupURL = "https://www.mavo-game.example/community/";

  // --- Limits and screens --------------------------------------------------------------------------
  s.MaxFriends = 100;
  // Three friends and the host fill the four AvailableSeats; change the two together.
  s.MaxPrivateGameFriends = 3;
  s.MinPlayerNameLength = 2;
  s.NetworkErrorPopupIndicatorTime = 5;
  // DifficultyLevelDefault, 1, is the middle of these and must remain one of them.
  s.SinglePlayerDifficulties = {0, 1, 2};
  // Each status has its own row, so a new enumeration member needs one as well. The first two
  // share one grey and differ only in alpha, 0.5 against 1.0.
  s.FriendsOnlineIndicatorColorsByStatus = {
      //  status                                    colour (r, g, b, a)
      {FriendsOnlineStatus::IncompatibleVersion, Color{0.55f, 0.55f, 0.55f, 0.5f}},
      {FriendsOnlineStatus::Offline,             Color{0.55f, 0.55f, 0.55f, 1.0f}},
      {FriendsOnlineStatus::InRoom,              Color{1.00f, 0.65f, 0.10f, 1.0f}},
      {FriendsOnlineStatus::InLobby,             Color{0.20f, 0.80f, 0.25f, 1.0f}},
  };
  s.InvitationalGameExpiryTimeSeconds = 3600;
  s.INVITATIONAL_GAME_ROOM_CODE_MAX_NUMBER = 1000000;
  s.PlayerOnlineStateExpirySeconds = 600;
  s.GamesPlayedUntilRateUsInitial = 10;
  s.MinTimeBetweenChatMessages = 1.5;

  // --- Economy -------------------------------------------------------------------------------------
  s.TypeOfEconomy = BaseGameSettings::EconomyType::Coin;
  s.LevelDecider = BaseGameSettings::LevelDeciderType::LevelDeterminedByXP;
  // Keep this ascending, and remember that indexes refer to it by position: a value inserted at
  // the front would turn index 0 from 100 into the new amount and shift every index list and
  // default.
  s.GameValuesLowToHigh = {100, 250, 500, 1000, 2500, 5000, 10000, 25000, 50000, 100000};
  s.GameValueRatioForRecomendationToPlayThisValue = 10;
  // Positions in GameValuesLowToHigh: 0 to 5 are the values 100 to 5000, leaving out 10000 and
  // above.
  s.AllowedPlayNowGameValueIndexes = {0, 1, 2, 3, 4, 5};
  s.SinglePlayerGameCost = 50;
  s.SinglePlayer1on1GameWin = 100;
  // A fraction, not a percentage: 0.1 of 1000 is 100.
  s.HouseCommission = 0.1f;
  s.NewPlayerInitialCoins = 2000;
  // Limits rise from row to row, and the last row holds -1 in place of a limit, for balances above
  // 10000. A new player's 2000 coins are past the 1000 limit and within 10000, so the second row
  // applies: 200 on day 1 and 300 for an ad.
  s.DailyBonusPrizesByGoldCoinsTopLimits = {
      //  balance up to   ad prize   prizes for day 1 .. 5
      {1000,              200,       {100, 150, 200, 300, 500}},
      {10000,             300,       {200, 300, 400, 600, 1000}},
      {-1,                500,       {300, 500, 700, 1000, 1500}},
  };
  s.IsRewardedVideoAdRewardRelativeToGoldCoins = true;
  s.MinRewardedVideoAdReward = 100;

  // --- Table and timing (seconds) ------------------------------------------------------------------
  s.AvailableSeats = 4;
  s.RoundStructure = BaseGameSettings::GameRoundStructure::Multiround;
  // Positions matter here as they do for the game values. The three lists below and the turn time
  // defaults above all point into it, so adding or removing a time means checking each of them.
  s.GameTimesLowToHigh = {8, 12, 20, 30, 45, 60};
  // Position 2 alone, which is 20 seconds.
  s.AllowedPlayNowTimeIndexes = {2};
  // Positions 1 to 4 are 12, 20, 30 and 45 seconds; private games add position 5, 60 seconds. Both
  // leave out the 8 second turn at position 0.
  s.AllowedCustomGameTimeIndexes = {1, 2, 3, 4};
  s.AllowedPrivateGameTimeIndexes = {1, 2, 3, 4, 5};
  s.AIAdditionTime = 4.0f;
  s.DealTime = 2.5f;
  s.TimeBetweenRounds = 5.0f;
  s.TurnsToKickInactivePlayer = 2;
  s.TurnEndGraceTime = 2.0f;
  s.TimeToRestartFullyDisconnectedGame = 120.0f;
  // Must stay below the restart time above, or the notice would come too late; the present values
  // leave 20 seconds between them.
  s.TimeToNotifyTimeoutOfRestartFullyDisconnectedGame = 100.0f;
  s.TimeToRestartSinglePlayerGame = 600.0f;
  s.ConnectionTimeout = 15.0f;
  s.FailSafeMenuReturnTime = 20.0f;

  // --- The card game -------------------------------------------------------------------------------
  s.AITournamentRounds = 5;
  s.PeriodicHighScoreCompetitionMaxEntriesPerPeriod = 50;
  // The rows carry no key, so their order decides which kind of game gets which colours; add or
  // move rows with care. Channels are given as bytes here, unlike the 0 to 1 fractions in the
  // status colours.
  s.BackgroundAndSeatColors = {
      //  background                                seat
      {Color::FromBytes(24, 92, 60),   Color::FromBytes(16, 64, 42)},    // single game, invitational
      {Color::FromBytes(88, 40, 120),  Color::FromBytes(60, 26, 84)},    // tournament game
      {Color::FromBytes(20, 70, 130),  Color::FromBytes(12, 48, 92)},    // multiplayer game
      {Color::FromBytes(130, 50, 40),  Color::FromBytes(92, 34, 26)},    // private game
  };
}

// Replaces the generator's lists outright and adds nothing to names already there.
void FillDefaultNonHumanPlayerInfo(NonHumanPlayerInfoGenerator& g) {
  g.DecorateNames = true;
  g.MaleAINames = {"Adam", "Ben", "Carlos", "David", "Erik", "Felix", "Hugo", "Ivan",
                   "Jonas", "Leo", "Marco", "Noah", "Omer", "Pablo", "Tom", "Yusuf"};
  g.FemaleAINames = {"Anna", "Clara", "Daria", "Elena", "Fiona", "Hana", "Ines", "Julia",
                     "Lena", "Maya", "Nora", "Olga", "Rosa", "Sofia", "Tamar", "Zoe"};
  g.SpecialMaleAINames = {"CardShark", "TheDealer"};
  g.SpecialFemaleAINames = {"LadyLuck", "QueenOfCards"};
  // {0} marks the place of the name, so each pattern needs it: "xX{0}Xx" with Ben gives xXBenXx.
  g.NameDecorations = {"~{0}~", "xX{0}Xx", "{0}!", "_{0}_", "{0}*"};
  // The avatar pictures belong to the picture loader's built-in set; their addresses come with it.
}
