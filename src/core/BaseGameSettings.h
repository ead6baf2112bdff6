#pragma once
// The app's configuration object: values set by the scene builder (switches, tables of stakes and turn
// times, economy values, time-outs, links) and the user's stored preferences, as properties over local
// storage. One instance, reachable through GameSettingsRef fields or BaseGameSettings::Instance.
//
// Index of this file: [Enumerations] [Records] [Scene values] [Preferences] [Lookups]
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DebugAndTest.h"
#include "core/EnumNames.h"
#include "core/FriendsOnlineStatus.h"
#include "core/TranslateUtil.h"
#include "platform/engine/Component.h"
#include "core/Event.h"
#include "platform/toolkit/Color.h"

class BaseLocalStorage;

class BaseGameSettings : public platform::Component {
public:
  // [Enumerations]
  enum class LobbyType { TableLobbyAndCreate = 0, CustomGameOnly = 1, NoLobby = 2 };
  enum class EconomyType { Coin = 0, None = 2 };
  enum class GameRoundStructure { SingleRound = 0, Multiround = 1 };
  enum class LevelDeciderType { LevelDeterminedByXP = 0, LevelDeterminedByScore = 1 };
  enum class Enviroments { Android = 0, Amazon = 1, iOS = 2, WebSite = 3, WebFacebook = 4 };

  // [Records]
  struct OnlineIndicatorColorByStatus {
    FriendsOnlineStatus OnlineStatus = FriendsOnlineStatus::Offline;
    platform::toolkit::Color ColorRef;
  };
  struct DailyBonusPrizesByGoldCoinsTopLimit {
    std::int32_t GoldCoinsTopLimit = -1;  // -1: no upper limit
    std::int32_t RewardedAdPrize = 0;
    std::vector<std::int32_t> DailyBonusPrizesByDay;  // one prize per consecutive day
  };

  static BaseGameSettings* Instance;

  BaseGameSettings() = default;
  ~BaseGameSettings() override;

  // Publishes this object as Instance; the first step of start-up.
  void Init();

  // [Scene values] Filled by the scene builder (FillDefaultGameSettings holds the game's values).
  // Storage and preference defaults
  BaseLocalStorage* LocalStorageRef = nullptr;
  std::string LocalStorageVersion;
  std::int32_t SingleTurnTimeIndexDefault = 0;
  std::int32_t SinglePlayersNumDefault = 0;
  std::int32_t MultiTurnTimeIndexDefault = 0;
  std::int32_t MultiGameValueIndexDefault = 0;
  std::int32_t MultiPlayersNumDefault = 0;
  std::int32_t PrivateTurnTimeIndexDefault = 0;
  std::int32_t PrivateGameValueIndexDefault = 0;
  std::int32_t DifficultyLevelDefault = 0;
  TranslateUtil::LanguageName LanguageDefault = TranslateUtil::LanguageName::English;
  bool SoundsOnDefault = true;
  bool VibrateOnDefault = true;
  std::vector<TranslateUtil::LanguageName> SupportedLanguages;

  // Feature switches and identity
  bool InitFirebaseInLoadingScene = false;
  std::string BundleID;
  bool IsAmazonBuild = false;
  bool IsFacebookBuild = false;
  bool AllowAppInvite = false;
  bool AllowPrivateGame = false;
  bool AllowInvitationalGame = false;
  bool AllowPlatformConnectivity = false;
  bool EnableFriendsList = false;
  bool ConnectUsingDatabaseID = true;
  bool RemainOnlineInMainMenu = false;
  LobbyType TypeOfLobby = LobbyType::TableLobbyAndCreate;
  bool ChatEnabled = false;
  bool ShowBackToMenuAnimationsDuringGame = false;
  bool MatchmakingActive = false;
  bool ShowAdBetweenRounds = false;
  bool SinglePlayerAffectsScore = false;
  bool CensorePlayerNames = false;
  bool SkipStartScreenOnSinglePlayerGames = false;
  bool PlayerHasDeathAnimation = false;
  bool ChatMutePersistBetweenSessions = false;
  bool HasDynamicAdsByRatio = false;
  bool WaitForDynamicAdSettingsBeforeInit = false;
  bool DailyBonusHasThreshhold = false;
  std::string OperatingSystem;  // set during start-up

  // Links
  std::string SiteURL;
  std::string iOSStoreURL;
  std::string GoogleStoreURL;
  std::string ActiveBuildStoreURL;

  // Limits and screens
  std::int32_t MaxFriends = 0;
  std::int32_t MaxPrivateGameFriends = 0;
  std::int32_t MinPlayerNameLength = 0;
  std::int32_t NetworkErrorPopupIndicatorTime = 0;
  std::vector<std::int32_t> SinglePlayerDifficulties;
  std::vector<OnlineIndicatorColorByStatus> FriendsOnlineIndicatorColorsByStatus;
  std::int32_t InvitationalGameExpiryTimeSeconds = 0;
  std::int32_t INVITATIONAL_GAME_ROOM_CODE_MAX_NUMBER = 1000000;
  std::int32_t PlayerOnlineStateExpirySeconds = 600;
  std::int32_t GamesPlayedUntilRateUsInitial = 10;
  double MinTimeBetweenChatMessages = 0;

  // Economy
  EconomyType TypeOfEconomy = EconomyType::Coin;
  LevelDeciderType LevelDecider = LevelDeciderType::LevelDeterminedByXP;
  std::vector<std::int32_t> GameValuesLowToHigh;
  std::int32_t GameValueRatioForRecomendationToPlayThisValue = 0;
  std::vector<std::int32_t> AllowedPlayNowGameValueIndexes;
  std::int32_t SinglePlayerGameCost = 0;
  std::int32_t SinglePlayer1on1GameWin = 0;
  float HouseCommission = 0;
  std::int32_t NewPlayerInitialCoins = 0;
  std::vector<DailyBonusPrizesByGoldCoinsTopLimit> DailyBonusPrizesByGoldCoinsTopLimits;
  bool IsRewardedVideoAdRewardRelativeToGoldCoins = false;
  std::int32_t MinRewardedVideoAdReward = 0;

  // Table and timing (seconds)
  std::int32_t AvailableSeats = 0;
  GameRoundStructure RoundStructure = GameRoundStructure::SingleRound;
  std::vector<std::int32_t> GameTimesLowToHigh;
  std::vector<std::int32_t> AllowedPlayNowTimeIndexes;
  std::vector<std::int32_t> AllowedCustomGameTimeIndexes;
  std::vector<std::int32_t> AllowedPrivateGameTimeIndexes;
  float AIAdditionTime = 0;
  float DealTime = 0;
  float TimeBetweenRounds = 0;
  std::int32_t TurnsToKickInactivePlayer = 0;
  float TurnEndGraceTime = 0;
  float TimeToRestartFullyDisconnectedGame = 0;
  float TimeToNotifyTimeoutOfRestartFullyDisconnectedGame = 0;
  float TimeToRestartSinglePlayerGame = 0;
  float ConnectionTimeout = 0;
  float FailSafeMenuReturnTime = 0;

  // [Preferences] Key names, stored under the local-storage prefix.
  const std::string SINGLE_TURN_TIME_KEY = "SingleTurnTimeKey";
  const std::string SINGLE_PLAYERS_NUM_KEY = "SinglePlayersNumKey";
  const std::string MULTI_TURN_TIME_KEY = "MultiTurnTimeKey";
  const std::string MULTI_PLAYERS_NUM_KEY = "MultiPlayersNumKey";
  const std::string MULTI_GAME_VALUE_KEY = "MultiGameValueKey";
  const std::string PRIVATE_TURN_TIME_KEY = "PrivateTurnTimeKey";
  const std::string PRIVATE_GAME_VALUE_KEY = "PrivateGameValueKey";
  const std::string LANGUAGE_KEY = "LanguageKey";
  const std::string SOUNDS_ON_KEY = "SoundsOnKey";
  const std::string VIBRATE_ON_KEY = "VibrateOnKey";
  const std::string DIFFICULTY_LEVEL_KEY = "DifficultyLevelKey";
  const std::string SHOW_PLAYER_ONLINE_STATE_KEY = "ShowPlayerOnlineStateKey";

  // Raised by every write of SoundsOn (also the write-back of the first read), with the new value.
  Event<bool> ESoundToggleChanged;

  // Every read goes to the store; a missing key gives the matching ...Default.
  std::int32_t SingleTurnTimeIndex();
  void SetSingleTurnTimeIndex(std::int32_t value);
  std::int32_t SinglePlayersNum();
  void SetSinglePlayersNum(std::int32_t value);
  std::int32_t MultiTurnTimeIndex();
  void SetMultiTurnTimeIndex(std::int32_t value);
  std::int32_t MultiGameValueIndex();
  void SetMultiGameValueIndex(std::int32_t value);
  std::int32_t MultiPlayersNum();
  void SetMultiPlayersNum(std::int32_t value);
  std::int32_t PrivateTurnTimeIndex();
  void SetPrivateTurnTimeIndex(std::int32_t value);
  std::int32_t PrivateGameValueIndex();
  void SetPrivateGameValueIndex(std::int32_t value);
  std::int32_t DifficultyLevel();
  void SetDifficultyLevel(std::int32_t value);

  // A missing or empty stored name writes LanguageDefault back; an unknown name reads as the default
  // for that read only (and is reported on the debug console).
  TranslateUtil::LanguageName Language();
  void SetLanguage(TranslateUtil::LanguageName value);  // raises nothing

  bool SoundsOn();  // a missing value writes SoundsOnDefault back through SetSoundsOn
  void SetSoundsOn(bool value);
  bool VibrateOn();
  void SetVibrateOn(bool value);
  bool ShowPlayerOnlineState();  // true only when the stored value is 1; missing reads true
  void SetShowPlayerOnlineState(bool value);

  Enviroments Enviroment() const { return IsAmazonBuild ? Enviroments::Amazon : Enviroments::Android; }

  // [Lookups] Out-of-range indexes read entry 0; an empty table reads 0 and is logged.
  std::int32_t GetGameValue(std::int32_t gameValueIndex) const;
  std::int32_t GetGameTimeSec(std::int32_t turnTimeIndex) const;
  std::int32_t PlayerCoinsToRecommendedValueIndex(std::int32_t playerCoins, bool isPlayNow) const;
  std::int32_t LevelUpReward(std::int32_t playerLevel) const;
  static std::int32_t GetMatchMakingLevel(std::int32_t playerLevel);
  static std::vector<std::int32_t> GetPlayerLevelsFromMatchMakingLevel(std::int32_t matchmakingLevel);
  std::int32_t GetPrizeBracketByPlayerGoldCoins(std::int32_t goldCoins) const;
  // Empty for an empty bracket table.
  std::vector<std::int32_t> GetDailyBonusByPlayerGoldCoins(std::int32_t playerGoldCoins) const;
  std::int32_t GetRewardedVideoAdReward(std::int32_t playerGoldCoins) const;
  platform::toolkit::Color GetOnlineIndicatorColorByStatus(FriendsOnlineStatus onlineStatus) const;

  // Parses a stored member name; an unknown name is reported in red on the debug console and gives
  // defaultEnum.
  template <NamedEnum T> static T StoredEnumValueExists(std::string_view storedValue, T defaultEnum) {
    if (auto parsed = EnumFromName<T>(storedValue)) return *parsed;
    DebugAndTest::AddMessage("StoredEnumValueExists - error: Requested value '" + std::string(storedValue) +
                                 "' was not found.",
                             DebugAndTest::MessageType::Red);
    return defaultEnum;
  }

private:
  BaseLocalStorage& Storage() const;
  std::int32_t ReadInt(const std::string& key, std::int32_t defaultValue, std::int32_t& copy);
  void WriteInt(const std::string& key, std::int32_t value, std::int32_t& copy);
  const DailyBonusPrizesByGoldCoinsTopLimit* Bracket(std::int32_t goldCoins) const;

  std::int32_t _singleTurnTimeIndex = 0;
  std::int32_t _singlePlayersNum = 0;
  std::int32_t _multiTurnTimeIndex = 0;
  std::int32_t _multiGameValueIndex = 0;
  std::int32_t _multiPlayersNum = 0;
  std::int32_t _privateTurnTimeIndex = 0;
  std::int32_t _privateGameValueIndex = 0;
  TranslateUtil::LanguageName _language = TranslateUtil::LanguageName::English;
  bool _soundsOn = false;
  bool _vibrateOn = false;
  std::int32_t _difficultyLevel = 0;
};

template <> struct EnumNames<BaseGameSettings::LobbyType> {
  using T = BaseGameSettings::LobbyType;
  static constexpr EnumMember<T> Members[] = {
      {T::TableLobbyAndCreate, "TableLobbyAndCreate"}, {T::CustomGameOnly, "CustomGameOnly"}, {T::NoLobby, "NoLobby"}};
};
template <> struct EnumNames<BaseGameSettings::EconomyType> {
  using T = BaseGameSettings::EconomyType;
  static constexpr EnumMember<T> Members[] = {{T::Coin, "Coin"}, {T::None, "None"}};
};
template <> struct EnumNames<BaseGameSettings::GameRoundStructure> {
  using T = BaseGameSettings::GameRoundStructure;
  static constexpr EnumMember<T> Members[] = {{T::SingleRound, "SingleRound"}, {T::Multiround, "Multiround"}};
};
template <> struct EnumNames<BaseGameSettings::LevelDeciderType> {
  using T = BaseGameSettings::LevelDeciderType;
  static constexpr EnumMember<T> Members[] = {{T::LevelDeterminedByXP, "LevelDeterminedByXP"},
                                              {T::LevelDeterminedByScore, "LevelDeterminedByScore"}};
};
template <> struct EnumNames<BaseGameSettings::Enviroments> {
  using T = BaseGameSettings::Enviroments;
  static constexpr EnumMember<T> Members[] = {
      {T::Android, "Android"}, {T::Amazon, "Amazon"}, {T::iOS, "iOS"}, {T::WebSite, "WebSite"}, {T::WebFacebook, "WebFacebook"}};
};
