/*
 * Checks the settings object against an in-memory preference store: stored preferences with their
 * defaults, table lookups, rewards and the shipped default values. The fixture's scene sets the
 * storage version to "test1_", which becomes the prefix of each stored key, so tests can read or
 * plant raw values in the store and compare them with what the getters return. Lookups are fed
 * indexes and amounts at and beyond their limits, since they answer with a fallback and do not
 * throw.
 */
#include <gtest/gtest.h>

#include "CoreTestScene.h"
#include "core/DebugAndTest.h"

namespace {

using core_testing::CoreTestScene;
using Language = TranslateUtil::LanguageName;

class GameSettingsTest : public ::testing::Test {
protected:
  CoreTestScene scene;
  // Must stay below scene, because members are initialised in declaration order and this one
  // dereferences scene.Settings.
  MavoGameSettings& settings = *scene.Settings;
};

TEST_F(GameSettingsTest, InitPublishesTheInstance) {
  EXPECT_EQ(BaseGameSettings::Instance, &settings);
  EXPECT_EQ(settings.Enviroment(), BaseGameSettings::Enviroments::Android);
  // The flag is read on each call, so the answer changes without another Init.
  settings.IsAmazonBuild = true;
  EXPECT_EQ(settings.Enviroment(), BaseGameSettings::Enviroments::Amazon);
}

TEST_F(GameSettingsTest, IntegerPreferencesReadTheStoreOrTheirDefault) {
  // One row per preference, with member pointers to its getter, setter and default, so the same
  // checks run for the whole table.
  struct Case {
    const char* key;
    std::int32_t (BaseGameSettings::*get)();
    void (BaseGameSettings::*set)(std::int32_t);
    std::int32_t BaseGameSettings::*defaultValue;
  };
  const Case cases[] = {
      {"SingleTurnTimeKey", &BaseGameSettings::SingleTurnTimeIndex, &BaseGameSettings::SetSingleTurnTimeIndex, &BaseGameSettings::SingleTurnTimeIndexDefault},
      {"SinglePlayersNumKey", &BaseGameSettings::SinglePlayersNum, &BaseGameSettings::SetSinglePlayersNum, &BaseGameSettings::SinglePlayersNumDefault},
      {"MultiTurnTimeKey", &BaseGameSettings::MultiTurnTimeIndex, &BaseGameSettings::SetMultiTurnTimeIndex, &BaseGameSettings::MultiTurnTimeIndexDefault},
      {"MultiGameValueKey", &BaseGameSettings::MultiGameValueIndex, &BaseGameSettings::SetMultiGameValueIndex, &BaseGameSettings::MultiGameValueIndexDefault},
      {"MultiPlayersNumKey", &BaseGameSettings::MultiPlayersNum, &BaseGameSettings::SetMultiPlayersNum, &BaseGameSettings::MultiPlayersNumDefault},
      {"PrivateTurnTimeKey", &BaseGameSettings::PrivateTurnTimeIndex, &BaseGameSettings::SetPrivateTurnTimeIndex, &BaseGameSettings::PrivateTurnTimeIndexDefault},
      {"PrivateGameValueKey", &BaseGameSettings::PrivateGameValueIndex, &BaseGameSettings::SetPrivateGameValueIndex, &BaseGameSettings::PrivateGameValueIndexDefault},
      {"DifficultyLevelKey", &BaseGameSettings::DifficultyLevel, &BaseGameSettings::SetDifficultyLevel, &BaseGameSettings::DifficultyLevelDefault},
  };
  BaseGameSettings* base = scene.Settings;
  for (const Case& c : cases) {
    // Nothing is stored under the key yet, so the getter must return this default. The later set
    // to 9 must win over it.
    base->*(c.defaultValue) = 3;
    EXPECT_EQ((base->*(c.get))(), 3) << c.key;
    EXPECT_FALSE(scene.Store->HasKey(std::string("test1_") + c.key)) << "a default is not written back: " << c.key;
    (base->*(c.set))(9);
    EXPECT_EQ(scene.Store->GetInt(std::string("test1_") + c.key), 9) << c.key;
    EXPECT_EQ((base->*(c.get))(), 9) << c.key;
  }
}

TEST_F(GameSettingsTest, FirstSoundsReadWritesTheDefaultAndAnnouncesIt) {
  // Collects the event's values in order, so both the number of announcements and their content
  // can be checked.
  std::vector<bool> raised;
  settings.ESoundToggleChanged.Subscribe([&](bool on) { raised.push_back(on); });
  settings.SoundsOnDefault = true;
  EXPECT_TRUE(settings.SoundsOn());
  EXPECT_EQ(scene.Store->GetInt("test1_SoundsOnKey"), 1);
  EXPECT_EQ(raised, std::vector<bool>{true});

  // Written straight to the store, past the setter, so no event is expected.
  scene.Store->SetInt("test1_SoundsOnKey", 0);
  EXPECT_FALSE(settings.SoundsOn());
  scene.Store->SetInt("test1_SoundsOnKey", 2);
  EXPECT_FALSE(settings.SoundsOn()) << "only 1 reads true";
  EXPECT_EQ(raised.size(), 1u) << "reads of a stored value raise nothing";
  settings.SetSoundsOn(false);
  EXPECT_EQ(raised, (std::vector<bool>{true, false}));

  // Vibration also writes its default on the first read but leaves the sound event alone, so the
  // count stays at 2.
  settings.VibrateOnDefault = false;
  EXPECT_FALSE(settings.VibrateOn());
  EXPECT_EQ(scene.Store->GetInt("test1_VibrateOnKey"), 0);
  EXPECT_EQ(raised.size(), 2u);
}

TEST_F(GameSettingsTest, ShowPlayerOnlineStateIsTrueOnlyForOne) {
  EXPECT_TRUE(settings.ShowPlayerOnlineState());
  // Planted values show that 1 alone reads as true; 2 is not treated as "non-zero means on".
  for (auto [stored, expected] : {std::pair{1, true}, std::pair{0, false}, std::pair{2, false}}) {
    scene.Store->SetInt("test1_ShowPlayerOnlineStateKey", stored);
    EXPECT_EQ(settings.ShowPlayerOnlineState(), expected) << stored;
  }
  settings.SetShowPlayerOnlineState(true);
  EXPECT_EQ(scene.Store->GetInt("test1_ShowPlayerOnlineStateKey"), 1);
}

TEST_F(GameSettingsTest, LanguageReadsStoredNamesAndRepairsOnlyEmptyOnes) {
  settings.LanguageDefault = Language::Spanish;
  EXPECT_EQ(settings.Language(), Language::Spanish);
  // Reading a missing language stores the default by name, not by number.
  EXPECT_EQ(scene.Store->GetString("test1_LanguageKey"), "Spanish");

  scene.Store->SetString("test1_LanguageKey", "");
  // An empty stored name counts as missing: the default is returned and written back. An unknown
  // name, tested below, is kept.
  EXPECT_EQ(settings.Language(), Language::Spanish);
  EXPECT_EQ(scene.Store->GetString("test1_LanguageKey"), "Spanish");

  settings.SetLanguage(Language::Turkish);
  EXPECT_EQ(scene.Store->GetString("test1_LanguageKey"), "Turkish");
  EXPECT_EQ(settings.Language(), Language::Turkish);

  // An unknown name: the default for this read, a red console line, and the store left alone.
  platform::GameObject& consoleObject = scene.Scene().CreateObject("Console");
  // Console messages are dropped while no console exists, so one is needed to observe the error
  // line.
  consoleObject.AddComponent<DebugAndTest>();
  const std::size_t before = DebugAndTest::Messages().size();
  scene.Store->SetString("test1_LanguageKey", "Elvish");
  EXPECT_EQ(settings.Language(), Language::Spanish);
  EXPECT_EQ(scene.Store->GetString("test1_LanguageKey"), "Elvish");
  ASSERT_EQ(DebugAndTest::Messages().size(), before + 1);
  EXPECT_EQ(DebugAndTest::Messages().back().MsgType, DebugAndTest::MessageType::Red);
  // rfind with position 0 matches only at the start, so this is a prefix test that leaves the rest
  // of the message open.
  EXPECT_EQ(DebugAndTest::Messages().back().Message.rfind("StoredEnumValueExists - error: ", 0), 0u);
  scene.Scene().Destroy(consoleObject);
}

TEST_F(GameSettingsTest, TableLookupsTreatBadIndexesAsTheFirstEntry) {
  settings.GameValuesLowToHigh = {100, 500, 1000};
  settings.GameTimesLowToHigh = {10, 20};
  // The table has three entries, so -1, 3 and 1000 all fall outside and give the first value, 100.
  for (int index : {-1, 3, 1000}) EXPECT_EQ(settings.GetGameValue(index), 100) << index;
  EXPECT_EQ(settings.GetGameValue(2), 1000);
  EXPECT_EQ(settings.GetGameTimeSec(2), 10);
  EXPECT_EQ(settings.GetGameTimeSec(1), 20);

  settings.GameValuesLowToHigh.clear();
  // An empty table has no first entry to fall back on, so the lookup returns 0 and logs an error
  // naming the table.
  platform::LogCapture log;
  EXPECT_EQ(settings.GetGameValue(0), 0);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "GameValuesLowToHigh"));
}

TEST_F(GameSettingsTest, RecommendedStake) {
  settings.GameValuesLowToHigh = {100, 500, 1000};
  // A stake is recommended when the coins exceed ten times its value. 5001 is above 500 * 10 and
  // gives index 1, while exactly 5000 does not and gives 0.
  settings.GameValueRatioForRecomendationToPlayThisValue = 10;
  // Quick play may use only indexes 0 and 2. With 9000 coins the normal answer would be 1, which
  // is not listed, so the result drops to 0; with 10001 the answer 2 is allowed.
  settings.AllowedPlayNowGameValueIndexes = {0, 2};
  struct Case {
    std::int32_t coins;
    bool playNow;
    std::int32_t expected;
  };
  for (const Case& c : {Case{5001, false, 1}, Case{5000, false, 0}, Case{10001, false, 2}, Case{0, false, 0},
                        Case{10001, true, 2}, Case{9000, true, 0}, Case{5001, true, 0}}) {
    EXPECT_EQ(settings.PlayerCoinsToRecommendedValueIndex(c.coins, c.playNow), c.expected)
        << c.coins << (c.playNow ? " quick play" : "");
  }
  // Without an economy even a million coins recommends the first entry.
  settings.TypeOfEconomy = BaseGameSettings::EconomyType::None;
  EXPECT_EQ(settings.PlayerCoinsToRecommendedValueIndex(1'000'000, false), 0);
}

TEST_F(GameSettingsTest, LevelRewardsAndMatchmakingLevels) {
  // The pairs sit on the edges of the reward bands: 16 to 25 pay 7500, 26 to 35 pay 15000, and 36
  // upwards pays 30000. The smallest integer comes back unchanged.
  const std::pair<int, int> rewards[] = {{0, 0},     {5, 250},     {6, 500},     {10, 2500},   {11, 3000},
                                         {15, 7000}, {16, 7500},   {25, 7500},   {26, 15000},  {35, 15000},
                                         {36, 30000}, {1000, 30000}, {INT32_MIN, INT32_MIN}};
  for (auto [level, coins] : rewards) EXPECT_EQ(settings.LevelUpReward(level), coins) << level;

  // Five player levels share one matchmaking level: 5 to 9 give 1 and 10 to 14 give 2. Anything
  // below 5, negatives included, gives 0, and 15 gives 3.
  for (auto [level, mm] : {std::pair{4, 0}, std::pair{5, 1}, std::pair{9, 1}, std::pair{10, 2}, std::pair{14, 2},
                           std::pair{15, 3}, std::pair{-3, 0}})
    EXPECT_EQ(BaseGameSettings::GetMatchMakingLevel(level), mm) << level;
  EXPECT_EQ(BaseGameSettings::GetPlayerLevelsFromMatchMakingLevel(-1), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(BaseGameSettings::GetPlayerLevelsFromMatchMakingLevel(1), (std::vector<int>{5, 6, 7, 8, 9}));
  EXPECT_EQ(BaseGameSettings::GetPlayerLevelsFromMatchMakingLevel(2), (std::vector<int>{10, 11, 12, 13, 14}));
  // The top group has no upper limit of its own, so the list is cut to ten levels, 15 to 24; a
  // matchmaking level above the range lands there too.
  const auto top = BaseGameSettings::GetPlayerLevelsFromMatchMakingLevel(7);
  ASSERT_EQ(top.size(), 10u);
  EXPECT_EQ(top.front(), 15);
  EXPECT_EQ(top.back(), 24);
}

TEST_F(GameSettingsTest, CoinBracketsAndRewardedAdPrize) {
  // Each row holds an inclusive coin limit, the ad reward and the daily prizes. 1000 coins still
  // belong to row 0, and 1001 move to row 1.
  settings.DailyBonusPrizesByGoldCoinsTopLimits = {{1000, 200, {1, 2}}, {5000, 300, {3, 4}}};
  EXPECT_EQ(settings.GetPrizeBracketByPlayerGoldCoins(1000), 0);
  EXPECT_EQ(settings.GetPrizeBracketByPlayerGoldCoins(1001), 1);
  EXPECT_EQ(settings.GetPrizeBracketByPlayerGoldCoins(999999), 0) << "above every limit, no -1 bracket";
  // A limit of -1 means no limit, so this row catches amounts above 5000 that previously fell back
  // to row 0.
  settings.DailyBonusPrizesByGoldCoinsTopLimits.push_back({-1, 400, {5}});
  EXPECT_EQ(settings.GetPrizeBracketByPlayerGoldCoins(999999), 2);
  EXPECT_EQ(settings.GetDailyBonusByPlayerGoldCoins(3000), (std::vector<int>{3, 4}));

  // The fixed minimum is paid while the relative flag is off. With it on, 3000 coins fall into the
  // 5000 row and earn its 300.
  settings.MinRewardedVideoAdReward = 77;
  settings.IsRewardedVideoAdRewardRelativeToGoldCoins = false;
  EXPECT_EQ(settings.GetRewardedVideoAdReward(3000), 77);
  settings.IsRewardedVideoAdRewardRelativeToGoldCoins = true;
  EXPECT_EQ(settings.GetRewardedVideoAdReward(3000), 300);

  settings.DailyBonusPrizesByGoldCoinsTopLimits.clear();
  EXPECT_TRUE(settings.GetDailyBonusByPlayerGoldCoins(10).empty());
  EXPECT_EQ(settings.GetRewardedVideoAdReward(10), 0);
}

TEST_F(GameSettingsTest, OnlineColourAndCardGameLookups) {
  // Two rows for the same status show that the first match wins; a status without a row gives an
  // all-zero colour.
  settings.FriendsOnlineIndicatorColorsByStatus = {{FriendsOnlineStatus::InLobby, {0, 1, 0, 1}},
                                                   {FriendsOnlineStatus::InLobby, {1, 0, 0, 1}}};
  EXPECT_EQ(settings.GetOnlineIndicatorColorByStatus(FriendsOnlineStatus::InLobby), (platform::toolkit::Color{0, 1, 0, 1}));
  EXPECT_EQ(settings.GetOnlineIndicatorColorByStatus(FriendsOnlineStatus::Offline), (platform::toolkit::Color{0, 0, 0, 0}));

  // A time of 0 and an index outside the table both give no text, unlike GetGameTimeSec, which
  // falls back to the first entry. Larger numbers get a thousands separator.
  settings.GameTimesLowToHigh = {0, 15, 1500};
  EXPECT_EQ(settings.TimeLimitToString(0), std::nullopt);
  EXPECT_EQ(settings.TimeLimitToString(1), "15");
  EXPECT_EQ(settings.TimeLimitToString(2), "1,500");
  EXPECT_EQ(settings.TimeLimitToString(3), std::nullopt);
  EXPECT_EQ(settings.TimeLimitToString(-1), std::nullopt);

  // A local type is enough here, because the lookup accepts any game data with these two fields.
  struct Game {
    int PlayersType;
    int RoundLimit;
  };
  settings.BackgroundAndSeatColors.clear();
  // The row number is stored in the red channel of the background, so the checks below can tell
  // which row was picked.
  for (int i = 0; i < 4; ++i) settings.BackgroundAndSeatColors.push_back({{float(i), 0, 0, 1}, {0, float(i), 0, 1}});
  // Players type 1 shows that the round limit matters: with a limit of 3 it picks row 1, without
  // one row 0. The unknown type 3 also ends at row 0.
  const std::pair<Game, float> cases[] = {{{0, 0}, 2}, {{2, 3}, 3}, {{1, 3}, 1}, {{1, 0}, 0}, {{3, 5}, 0}};
  for (const auto& [game, entry] : cases)
    EXPECT_EQ(settings.InGameBackgroundColorByGameData(game).BackgroundColor.r, entry) << game.PlayersType;
  // With a single row left, the row for type 2 no longer exists and a default colour is returned.
  settings.BackgroundAndSeatColors.resize(1);
  EXPECT_EQ(settings.InGameBackgroundColorByGameData(Game{2, 0}).SeatColor, platform::toolkit::Color{});
}

TEST_F(GameSettingsTest, DefaultValuesAreConsistent) {
  // A separate object without scene or Init, so the values come from FillDefaultGameSettings and
  // not from the fixture.
  MavoGameSettings fresh;
  FillDefaultGameSettings(fresh);
  EXPECT_FALSE(fresh.LocalStorageVersion.empty());
  EXPECT_EQ(fresh.SupportedLanguages.size(), 11u);
  EXPECT_TRUE(std::is_sorted(fresh.GameValuesLowToHigh.begin(), fresh.GameValuesLowToHigh.end()));
  EXPECT_TRUE(std::is_sorted(fresh.GameTimesLowToHigh.begin(), fresh.GameTimesLowToHigh.end()));
  // Bad indexes do not fail at run time, since the lookups quietly use the first entry, so a wrong
  // default has to be caught here.
  const auto inTable = [](const std::vector<std::int32_t>& indexes, std::size_t size) {
    return std::all_of(indexes.begin(), indexes.end(), [&](int i) { return i >= 0 && static_cast<std::size_t>(i) < size; });
  };
  EXPECT_TRUE(inTable(fresh.AllowedPlayNowGameValueIndexes, fresh.GameValuesLowToHigh.size()));
  EXPECT_TRUE(inTable(fresh.AllowedPlayNowTimeIndexes, fresh.GameTimesLowToHigh.size()));
  EXPECT_TRUE(inTable(fresh.AllowedCustomGameTimeIndexes, fresh.GameTimesLowToHigh.size()));
  EXPECT_TRUE(inTable(fresh.AllowedPrivateGameTimeIndexes, fresh.GameTimesLowToHigh.size()));
  EXPECT_TRUE(inTable({fresh.SingleTurnTimeIndexDefault, fresh.MultiTurnTimeIndexDefault, fresh.PrivateTurnTimeIndexDefault},
                      fresh.GameTimesLowToHigh.size()));
  EXPECT_EQ(fresh.BackgroundAndSeatColors.size(), 4u);
  // The last row must be the unlimited one, so that no amount of coins ends up above every limit.
  EXPECT_EQ(fresh.DailyBonusPrizesByGoldCoinsTopLimits.back().GoldCoinsTopLimit, -1);
  EXPECT_LE(fresh.MultiPlayersNumDefault, fresh.AvailableSeats);
}

}  // namespace
