/*
 * Serves the user's preferences out of local storage and answers lookups over the tables that the
 * scene builder fills. Preference getters go to the store on each call through Storage(), which
 * throws while LocalStorageRef is unset; the private fields only mirror the value last read or
 * written. Language, sounds and vibration write their default back when nothing is stored, so
 * those getters can change the store. The lookups depend on their arguments and the scene tables,
 * and answer bad indexes or empty tables with a fallback instead of failing.
 */
#include "core/BaseGameSettings.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "core/BaseLocalStorage.h"
#include "platform/base/Log.h"

BaseGameSettings* BaseGameSettings::Instance = nullptr;

BaseGameSettings::~BaseGameSettings() {
  // Cleared only while it still points here: destroying an older object must not unpublish a newer
  // one whose Init ran later.
  if (Instance == this) Instance = nullptr;
}

// The last object to call this wins. BaseLocalStorage takes its key prefix from Instance when it
// has no settings reference of its own, so keys built before this call could lack the prefix.
void BaseGameSettings::Init() { Instance = this; }

BaseLocalStorage& BaseGameSettings::Storage() const {
  // A scene that was built without the link is a programming error, not outside input.
  if (LocalStorageRef == nullptr) throw std::logic_error("BaseGameSettings: LocalStorageRef is not set");
  return *LocalStorageRef;
}

// ---------------------------------------------------------------------------------------------------
// [Preferences]

std::int32_t BaseGameSettings::ReadInt(const std::string& key, std::int32_t defaultValue, std::int32_t& copy) {
  // A missing key yields the default without a write here, so a changed default reaches users who
  // never chose a value.
  copy = Storage().GetSetting<std::int32_t>(key, defaultValue);
  return copy;
}

void BaseGameSettings::WriteInt(const std::string& key, std::int32_t value, std::int32_t& copy) {
  // The store comes first: if Storage() throws, the mirror keeps its former value.
  Storage().SetSetting<std::int32_t>(key, value);
  copy = value;
}

// These values pass through as stored, with no range check. GetGameValue and GetGameTimeSec
// tolerate an index that no longer fits its table.
std::int32_t BaseGameSettings::SingleTurnTimeIndex() { return ReadInt(SINGLE_TURN_TIME_KEY, SingleTurnTimeIndexDefault, _singleTurnTimeIndex); }
void BaseGameSettings::SetSingleTurnTimeIndex(std::int32_t v) { WriteInt(SINGLE_TURN_TIME_KEY, v, _singleTurnTimeIndex); }
std::int32_t BaseGameSettings::SinglePlayersNum() { return ReadInt(SINGLE_PLAYERS_NUM_KEY, SinglePlayersNumDefault, _singlePlayersNum); }
void BaseGameSettings::SetSinglePlayersNum(std::int32_t v) { WriteInt(SINGLE_PLAYERS_NUM_KEY, v, _singlePlayersNum); }
std::int32_t BaseGameSettings::MultiTurnTimeIndex() { return ReadInt(MULTI_TURN_TIME_KEY, MultiTurnTimeIndexDefault, _multiTurnTimeIndex); }
void BaseGameSettings::SetMultiTurnTimeIndex(std::int32_t v) { WriteInt(MULTI_TURN_TIME_KEY, v, _multiTurnTimeIndex); }
std::int32_t BaseGameSettings::MultiGameValueIndex() { return ReadInt(MULTI_GAME_VALUE_KEY, MultiGameValueIndexDefault, _multiGameValueIndex); }
void BaseGameSettings::SetMultiGameValueIndex(std::int32_t v) { WriteInt(MULTI_GAME_VALUE_KEY, v, _multiGameValueIndex); }
std::int32_t BaseGameSettings::MultiPlayersNum() { return ReadInt(MULTI_PLAYERS_NUM_KEY, MultiPlayersNumDefault, _multiPlayersNum); }
void BaseGameSettings::SetMultiPlayersNum(std::int32_t v) { WriteInt(MULTI_PLAYERS_NUM_KEY, v, _multiPlayersNum); }
std::int32_t BaseGameSettings::PrivateTurnTimeIndex() { return ReadInt(PRIVATE_TURN_TIME_KEY, PrivateTurnTimeIndexDefault, _privateTurnTimeIndex); }
void BaseGameSettings::SetPrivateTurnTimeIndex(std::int32_t v) { WriteInt(PRIVATE_TURN_TIME_KEY, v, _privateTurnTimeIndex); }
std::int32_t BaseGameSettings::PrivateGameValueIndex() { return ReadInt(PRIVATE_GAME_VALUE_KEY, PrivateGameValueIndexDefault, _privateGameValueIndex); }
void BaseGameSettings::SetPrivateGameValueIndex(std::int32_t v) { WriteInt(PRIVATE_GAME_VALUE_KEY, v, _privateGameValueIndex); }
std::int32_t BaseGameSettings::DifficultyLevel() { return ReadInt(DIFFICULTY_LEVEL_KEY, DifficultyLevelDefault, _difficultyLevel); }
void BaseGameSettings::SetDifficultyLevel(std::int32_t v) { WriteInt(DIFFICULTY_LEVEL_KEY, v, _difficultyLevel); }

TranslateUtil::LanguageName BaseGameSettings::Language() {
  const std::string stored = Storage().GetSetting<std::string>(LANGUAGE_KEY, std::string());
  if (stored.empty()) {
    SetLanguage(LanguageDefault);
    return LanguageDefault;
  }
  // An unknown name is not rewritten: a later build that knows it reads it again.
  _language = StoredEnumValueExists(stored, LanguageDefault);
  return _language;
}

void BaseGameSettings::SetLanguage(TranslateUtil::LanguageName value) {
  Storage().SetSetting(LANGUAGE_KEY, value);
  _language = value;
}

// The lowest integer marks "never stored", so the default can be written back (and announced).
static constexpr std::int32_t MissingMarker = INT_MIN;

// Anything stored other than 1 reads as off, so 0 and 2 both give false. The first read of a
// missing value runs SetSoundsOn and therefore raises the event from inside a getter.
bool BaseGameSettings::SoundsOn() {
  const std::int32_t stored = Storage().GetSetting<std::int32_t>(SOUNDS_ON_KEY, MissingMarker);
  if (stored == MissingMarker) {
    SetSoundsOn(SoundsOnDefault);
    return SoundsOnDefault;
  }
  _soundsOn = stored == 1;
  return _soundsOn;
}

void BaseGameSettings::SetSoundsOn(bool value) {
  Storage().SetSetting<std::int32_t>(SOUNDS_ON_KEY, value ? 1 : 0);
  _soundsOn = value;
  // Raised last, so a handler that calls SoundsOn() already reads the new value. It is also raised
  // when the value did not change.
  ESoundToggleChanged(value);
}

// Follows the same scheme as SoundsOn, except that the write-back raises no event.
bool BaseGameSettings::VibrateOn() {
  const std::int32_t stored = Storage().GetSetting<std::int32_t>(VIBRATE_ON_KEY, MissingMarker);
  if (stored == MissingMarker) {
    SetVibrateOn(VibrateOnDefault);
    return VibrateOnDefault;
  }
  _vibrateOn = stored == 1;
  return _vibrateOn;
}

void BaseGameSettings::SetVibrateOn(bool value) {
  Storage().SetSetting<std::int32_t>(VIBRATE_ON_KEY, value ? 1 : 0);
  _vibrateOn = value;
}

bool BaseGameSettings::ShowPlayerOnlineState() {
  return Storage().GetSetting<std::int32_t>(SHOW_PLAYER_ONLINE_STATE_KEY, 1) == 1;
}

void BaseGameSettings::SetShowPlayerOnlineState(bool value) {
  Storage().SetSetting<std::int32_t>(SHOW_PLAYER_ONLINE_STATE_KEY, value ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------------
// [Lookups]

namespace {

// For a table of 10, 20, 30, index 2 gives 30, while -1 and 3 both give 10. The name serves only
// the log message.
std::int32_t EntryOrFirst(const std::vector<std::int32_t>& table, std::int32_t index, const char* tableName) {
  if (table.empty()) {
    platform::Log::Error("BaseGameSettings: ", tableName, " is empty; reading 0");
    return 0;
  }
  if (index < 0 || index >= static_cast<std::int32_t>(table.size())) return table[0];
  return table[static_cast<std::size_t>(index)];
}

}  // namespace

std::int32_t BaseGameSettings::GetGameValue(std::int32_t gameValueIndex) const {
  return EntryOrFirst(GameValuesLowToHigh, gameValueIndex, "GameValuesLowToHigh");
}

std::int32_t BaseGameSettings::GetGameTimeSec(std::int32_t turnTimeIndex) const {
  return EntryOrFirst(GameTimesLowToHigh, turnTimeIndex, "GameTimesLowToHigh");
}

// Finds the highest stake the player can comfortably afford: the coins must strictly exceed ratio
// times stake. With ratio 10 and stakes 100, 500, 1000, a player with 6000 coins fails 10000 but
// passes 5000 and gets index 1; with exactly 5000 the result is 0.
std::int32_t BaseGameSettings::PlayerCoinsToRecommendedValueIndex(std::int32_t playerCoins, bool isPlayNow) const {
  if (TypeOfEconomy != EconomyType::Coin) return 0;
  // The range check matters for the play-now list, which is filled separately from the stakes
  // table; the plain loop below passes only valid indexes.
  const auto qualifies = [&](std::int32_t valueIndex) {
    if (valueIndex < 0 || valueIndex >= static_cast<std::int32_t>(GameValuesLowToHigh.size())) {
      platform::Log::Error("BaseGameSettings: game-value index ", valueIndex, " is outside GameValuesLowToHigh");
      return false;
    }
    // 64 bits: a large ratio times a large stake must not wrap.
    return static_cast<std::int64_t>(GameValueRatioForRecomendationToPlayThisValue) *
               GameValuesLowToHigh[static_cast<std::size_t>(valueIndex)] < playerCoins;
  };
  // The list is walked from its back, so it must run from low to high stakes. It holds indexes
  // into GameValuesLowToHigh, and such an index is returned, not the position in the list. With
  // three entries positions 2 and 1 are tested; with one or none the loop body never runs.
  if (isPlayNow) {
    // Position 0 is never tested: it is the fallback.
    for (std::size_t p = AllowedPlayNowGameValueIndexes.size(); p-- > 1;)
      if (qualifies(AllowedPlayNowGameValueIndexes[p])) return AllowedPlayNowGameValueIndexes[p];
    return 0;
  }
  // The signed counter lets an empty table start at -1 and skip the loop.
  for (std::int32_t i = static_cast<std::int32_t>(GameValuesLowToHigh.size()) - 1; i >= 1; --i)
    if (qualifies(i)) return i;
  return 0;
}

// The reward grows in bands: level 5 gives 250, level 6 gives 500, level 10 gives 2500, level 11
// gives 3000 and level 15 gives 7000, after which it is flat per band. Level 0 gives 0 and
// negative levels give negative amounts.
std::int32_t BaseGameSettings::LevelUpReward(std::int32_t level) const {
  // 64 bits: a corrupt, hugely negative level must not overflow.
  if (level <= 5) return static_cast<std::int32_t>(std::max<std::int64_t>(level * 50LL, INT_MIN));
  if (level <= 10) return level * 500 - 2500;
  if (level <= 15) return level * 1000 - 8000;
  if (level <= 25) return 7500;
  if (level <= 35) return 15000;
  return 30000;
}

std::int32_t BaseGameSettings::GetMatchMakingLevel(std::int32_t playerLevel) {
  if (playerLevel < 5) return 0;
  if (playerLevel < 10) return 1;
  if (playerLevel < 15) return 2;
  return 3;
}

// Reverses GetMatchMakingLevel: 0 gives levels 1 to 4, 1 gives 5 to 9, 2 gives 10 to 14. The top
// group is open-ended there but is listed here as 15 to 24 only. Change the limits in both methods
// together.
std::vector<std::int32_t> BaseGameSettings::GetPlayerLevelsFromMatchMakingLevel(std::int32_t matchmakingLevel) {
  std::int32_t first = 1, count = 4;
  if (matchmakingLevel == 1) first = 5, count = 5;
  else if (matchmakingLevel == 2) first = 10, count = 5;
  else if (matchmakingLevel >= 3) first = 15, count = 10;
  std::vector<std::int32_t> levels;
  for (std::int32_t i = 0; i < count; ++i) levels.push_back(first + i);
  return levels;
}

// The first row that fits wins, so limits must ascend and the -1 row must come last, since it
// matches any amount. With limits 1000, 5000, -1, a player with 1000 coins gets row 0, 1001 gives
// row 1 and 9000 gives row 2.
std::int32_t BaseGameSettings::GetPrizeBracketByPlayerGoldCoins(std::int32_t goldCoins) const {
  for (std::size_t i = 0; i < DailyBonusPrizesByGoldCoinsTopLimits.size(); ++i) {
    const std::int32_t limit = DailyBonusPrizesByGoldCoinsTopLimits[i].GoldCoinsTopLimit;
    if (limit >= goldCoins || limit == -1) return static_cast<std::int32_t>(i);
  }
  // Reached when no row fits or the table is empty, so a result of 0 does not prove that row 0
  // exists.
  return 0;
}

// Tests for an empty table before indexing, because the search returns 0 for that too. The pointer
// leads into the table itself and is valid only until the table is changed.
const BaseGameSettings::DailyBonusPrizesByGoldCoinsTopLimit* BaseGameSettings::Bracket(std::int32_t goldCoins) const {
  if (DailyBonusPrizesByGoldCoinsTopLimits.empty()) {
    platform::Log::Error("BaseGameSettings: DailyBonusPrizesByGoldCoinsTopLimits is empty");
    return nullptr;
  }
  return &DailyBonusPrizesByGoldCoinsTopLimits[static_cast<std::size_t>(GetPrizeBracketByPlayerGoldCoins(goldCoins))];
}

std::vector<std::int32_t> BaseGameSettings::GetDailyBonusByPlayerGoldCoins(std::int32_t playerGoldCoins) const {
  const auto* bracket = Bracket(playerGoldCoins);
  return bracket ? bracket->DailyBonusPrizesByDay : std::vector<std::int32_t>();
}

std::int32_t BaseGameSettings::GetRewardedVideoAdReward(std::int32_t playerGoldCoins) const {
  // With the switch off the reward is one flat amount and the bracket table is not consulted, so
  // it may then be empty.
  if (!IsRewardedVideoAdRewardRelativeToGoldCoins) return MinRewardedVideoAdReward;
  const auto* bracket = Bracket(playerGoldCoins);
  return bracket ? bracket->RewardedAdPrize : 0;
}

// The first entry for a status wins; a status without an entry gets the clear colour.
platform::toolkit::Color BaseGameSettings::GetOnlineIndicatorColorByStatus(FriendsOnlineStatus onlineStatus) const {
  for (const auto& entry : FriendsOnlineIndicatorColorsByStatus)
    if (entry.OnlineStatus == onlineStatus) return entry.ColorRef;
  return platform::toolkit::Color::Clear();
}
