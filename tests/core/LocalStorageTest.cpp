/*
 * Exercises the local storage layer through a test scene whose preference store can also be read
 * and written directly. Stored keys carry a version prefix such as "test1_", and the tests compare
 * the raw store with what the typed accessors return. TestCodec turns games, requests and players
 * into text and back, which lets the tests use records as small as a list of strings. Init is left
 * to the tests that need it, since it may wipe the store.
 */
#include <gtest/gtest.h>

#include "CoreTestScene.h"
#include "support/TempDir.h"
#include "core/Hasher.h"
#include "core/PlayerData.h"
#include "core/TranslateUtil.h"
#include "platform/base/Log.h"
#include "platform/device/DeviceInfo.h"

// Stand-ins for the game layer's records: only the codec sees their insides.
class BaseGameData {
public:
  std::vector<std::string> Parts;
  // Set only by GameDataFromParts, so it tells a game rebuilt from storage from one made by the
  // fixture.
  bool Finalized = false;
};
class BasePreGameData {
public:
  std::string Text;
  // True only for requests the codec invents, never for those read from text.
  bool TotallyRandom = false;
};

namespace {

using core_testing::CoreTestScene;

// Serves both codec interfaces with one object, so a test can follow everything the storage asks
// of its codecs.
class TestCodec : public ISavedGameCodec, public IPlayerRecordCodec {
public:
  // Counts every attempt to parse a player, failed ones included, which makes caching visible.
  int PlayerReads = 0;

  std::shared_ptr<BaseGameData> GameDataFromParts(const std::vector<std::string>& parts) override {
    auto game = std::make_shared<BaseGameData>();
    game->Parts = parts;
    game->Finalized = true;
    return game;
  }
  std::vector<std::string> GameDataToParts(const BaseGameData& game) override { return game.Parts; }
  std::shared_ptr<BasePreGameData> PreGameDataFromText(const std::string& text) override {
    auto request = std::make_shared<BasePreGameData>();
    request->Text = text;
    return request;
  }
  std::shared_ptr<BasePreGameData> NewTotallyRandomPreGameData() override {
    auto request = std::make_shared<BasePreGameData>();
    request->TotallyRandom = true;
    return request;
  }
  std::string PreGameDataToText(const BasePreGameData& request) override { return request.Text; }
  std::shared_ptr<PlayerData> PlayerDataFromJson(const std::string& json) override {
    ++PlayerReads;
    // The expected opening is 12 characters long, and the 13 taken off the size also cover the
    // closing brace. For {"FullName":Noa}, 16 characters, that leaves the 3 of Noa. Any other
    // opening counts as unreadable and gives null.
    if (json.rfind("{\"FullName\":", 0) != 0) return nullptr;
    auto player = std::make_shared<PlayerData>();
    player->FullName = json.substr(12, json.size() - 13);
    return player;
  }
  // The name goes in without quotes, so this is not real JSON; it only has to match what
  // PlayerDataFromJson cuts out.
  std::string PlayerDataToJson(const PlayerData& player) override { return "{\"FullName\":" + player.FullName + "}"; }
};

class LocalStorageTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The fixture keeps its own reference, so a test can still read the counter or take the codec
    // away from the storage.
    codec = std::make_shared<TestCodec>();
    scene.Storage->SavedGameCodecRef = codec;
    scene.Storage->PlayerRecordCodecRef = codec;
  }
  std::shared_ptr<BaseGameData> Game(std::vector<std::string> parts) {
    auto game = std::make_shared<BaseGameData>();
    game->Parts = std::move(parts);
    return game;
  }

  CoreTestScene scene;
  std::shared_ptr<TestCodec> codec;
};

TEST_F(LocalStorageTest, FirstRunWipesOnceAndStoresThePrefixCheck) {
  // One key from an older prefix and one without any prefix: with no marker for the current
  // prefix, Init has to remove both.
  scene.Store->SetString("old_LanguageKey", "German");
  scene.Store->SetInt("SomeOtherSubsystemKey", 4);
  scene.Storage->Init();
  const auto afterFirst = scene.Store->Snapshot();
  // Stops here if the size is wrong, because at() below throws when the marker is absent.
  ASSERT_EQ(afterFirst.size(), 1u);
  EXPECT_EQ(std::get<int>(afterFirst.at("test1_CurrentPrefixCheck")), 1);

  // Same prefix: nothing is deleted.
  scene.Storage->SetSetting<std::int32_t>("Kept", 7);
  scene.Storage->Init();
  EXPECT_EQ(scene.Storage->GetSetting<std::int32_t>("Kept", 0), 7);

  // A new build with a new prefix starts from an empty store, other prefixes included.
  scene.Settings->LocalStorageVersion = "test2_";
  scene.Storage->Init();
  const auto afterNewPrefix = scene.Store->Snapshot();
  ASSERT_EQ(afterNewPrefix.size(), 1u);
  // The only key left is the new marker, so the old marker and "Kept" are both gone.
  EXPECT_TRUE(afterNewPrefix.count("test2_CurrentPrefixCheck"));
}

TEST_F(LocalStorageTest, WipeIsWrittenToDisk) {
  testing_support::TempDir dir;
  // In deferred mode a change may stay in memory, so the file shows the wipe only if Init has it
  // written out.
  auto fileStore = std::make_shared<platform::FilePreferenceStore>(dir / "prefs.json", platform::FilePreferenceStore::WriteMode::Deferred);
  fileStore->SetString("stale", "x");
  platform::SetPreferenceStore(fileStore);
  scene.Storage->Init();
  // fileStore is still alive here, so a write at its destruction cannot account for what the
  // second store reads.
  platform::FilePreferenceStore reopened(dir / "prefs.json");
  EXPECT_TRUE(reopened.HasKey("test1_CurrentPrefixCheck"));
  EXPECT_FALSE(reopened.HasKey("stale"));
}

TEST_F(LocalStorageTest, TypedAccessorsUseThePrefixAndDefaults) {
  BaseLocalStorage& storage = *scene.Storage;
  storage.SetSetting<std::int32_t>("Count", 42);
  storage.SetSetting<float>("Seconds", 2.5f);
  storage.SetSetting("Name", "Dana");
  storage.SetSetting("Language", TranslateUtil::LanguageName::Hebrew);

  EXPECT_EQ(scene.Store->GetInt("test1_Count"), 42);
  EXPECT_EQ(storage.GetSetting<std::int32_t>("Count", 0), 42);
  EXPECT_FLOAT_EQ(storage.GetSetting<float>("Seconds", 0), 2.5f);
  EXPECT_EQ(storage.GetSetting("Name", "none"), "Dana");
  // Languages are stored by name, so changing the order of the enumeration would not change what a
  // stored value means.
  EXPECT_EQ(scene.Store->GetString("test1_Language"), "Hebrew");
  EXPECT_EQ(storage.GetSetting("Language", TranslateUtil::LanguageName::English), TranslateUtil::LanguageName::Hebrew);
  EXPECT_EQ(storage.GetSettingWithDefault<std::int32_t>("Count", 0), 42);

  // Missing keys, another kind of value, and names the enumeration no longer has give the default.
  EXPECT_EQ(storage.GetSetting<std::int32_t>("Missing", -3), -3);
  EXPECT_EQ(storage.GetSetting<std::int32_t>("Name", -3), -3);
  // Only the exact name is accepted: another case, a number or an empty text all give the default.
  for (const char* stored : {"Klingon", "hebrew", "7", ""}) {
    storage.SetSetting("Language", std::string(stored));
    EXPECT_EQ(storage.GetSetting("Language", TranslateUtil::LanguageName::Dutch), TranslateUtil::LanguageName::Dutch)
        << stored;
  }
}

// Unsupported kinds are refused when the code is compiled, not dropped at run time.
static_assert(StorableSetting<std::int32_t> && StorableSetting<float> && StorableSetting<std::string>);
static_assert(StorableSetting<TranslateUtil::LanguageName>);
// Flags therefore go into the store as the ints 1 and 0.
static_assert(!StorableSetting<long long> && !StorableSetting<bool> && !StorableSetting<double>);

TEST_F(LocalStorageTest, SimpleRecordsAndFlags) {
  BaseLocalStorage& storage = *scene.Storage;
  // Each record has its own answer for a key that was never written, and these are not all zero:
  // the tick count is the text "0" and the selected tab is 1.
  EXPECT_FALSE(storage.SavedRoomName().has_value());
  EXPECT_EQ(storage.AbsoluteTimeOnQuitTicks(), "0");
  EXPECT_EQ(storage.TimersDataOnSingleQuitSec(), 0.0f);
  EXPECT_EQ(scene.Storage->MavoAITournamentHighscore(), 0);
  EXPECT_EQ(scene.Storage->MavoPrivateGamesViewLastSelectedTab(), 1);

  storage.SetSavedRoomName("RO_123");
  // Ticks are kept as text because the value is too large for the 32-bit int and would lose digits
  // as a float.
  storage.SetAbsoluteTimeOnQuitTicks("638400000000000000");
  storage.SetTimersDataOnSingleQuitSec(12.25f);
  scene.Storage->SetMavoAITournamentHighscore(900);
  EXPECT_EQ(storage.SavedRoomName(), "RO_123");
  EXPECT_EQ(storage.AbsoluteTimeOnQuitTicks(), "638400000000000000");
  EXPECT_FLOAT_EQ(storage.TimersDataOnSingleQuitSec(), 12.25f);
  EXPECT_EQ(scene.Storage->MavoAITournamentHighscore(), 900);
  storage.SetSavedRoomName(std::nullopt);
  EXPECT_FALSE(storage.SavedRoomName().has_value());

  struct FlagCase {
    std::optional<int> stored;
    bool expected;
  };
  // A flag is true for any number above zero, so 5 counts as set and -1 does not.
  for (const FlagCase& c : {FlagCase{std::nullopt, false}, FlagCase{0, false}, FlagCase{1, true}, FlagCase{5, true},
                            FlagCase{-1, false}}) {
    // A case without a value has to delete the key, or it would read what an earlier case left.
    if (c.stored) scene.Store->SetInt("test1_LastLoginWasSuccessful", *c.stored);
    else scene.Store->DeleteKey("test1_LastLoginWasSuccessful");
    EXPECT_EQ(storage.LastLoginWasSuccessful(), c.expected) << (c.stored ? *c.stored : -99);
  }
  storage.SetAllowAppleConnection(true);
  storage.SetAllowFacebookConnection(false);
  EXPECT_EQ(scene.Store->GetInt("test1_AllowAppleConnection"), 1);
  EXPECT_EQ(scene.Store->GetInt("test1_AllowFacebookConnection"), 0);
  EXPECT_TRUE(storage.AllowAppleConnection());
}

TEST_F(LocalStorageTest, UniqueIdentifierIsAHashComputedOncePerProcess) {
  scene.Storage->Init();
  const std::string id = BaseLocalStorage::UniqueIdentifier();
  // 64 hex digits are 32 bytes, the length of a SHA-256 digest.
  EXPECT_EQ(id.size(), 64u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Another data folder would give another device id; the process keeps the first one.
  testing_support::TempDir otherDataDir;
  EXPECT_EQ(BaseLocalStorage::UniqueIdentifier(), id);
}

TEST_F(LocalStorageTest, SavedGameSeriesShrinksAndStopsAtGaps) {
  MavoLocalStorage& storage = *scene.Storage;
  EXPECT_EQ(storage.SavedGameData(), nullptr);

  storage.SetSavedGameData(Game({"a", "b", "c", "d", "e"}));
  // The shorter series must also delete GameData3 and GameData4. Reading goes on until the first
  // absent index, so leftovers would attach "d" and "e" to the new game.
  storage.SetSavedGameData(Game({"x", "y", "z"}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(storage.HasSetting("GameData" + std::to_string(i)), i < 3) << i;
  auto read = storage.SavedGameData();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Parts, (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_TRUE(read->Finalized);
  // The first object is still held by read, so its address cannot have been reused.
  EXPECT_NE(storage.SavedGameData(), read) << "a new object on every read";

  // Parts 0, 1 and 3: the game is built from the first two only.
  storage.SetSavedGameData(nullptr);
  storage.SetSetting("GameData0", "p0");
  storage.SetSetting("GameData1", "p1");
  storage.SetSetting("GameData3", "p3");
  EXPECT_EQ(storage.SavedGameData()->Parts, (std::vector<std::string>{"p0", "p1"}));

  storage.SetSavedGameData(nullptr);
  EXPECT_FALSE(storage.HasSetting("GameData0"));
  // A game without parts looks the same as no game, since reading starts at index 0 and finds
  // nothing.
  storage.SetSavedGameData(Game({}));
  EXPECT_EQ(storage.SavedGameData(), nullptr) << "an empty list leaves no keys";

  // The tournament's series is separate.
  storage.SetSavedAITournamentGameData(Game({"t"}));
  EXPECT_EQ(storage.SavedAITournamentGameData()->Parts, std::vector<std::string>{"t"});
  EXPECT_EQ(storage.SavedGameData(), nullptr);
}

TEST_F(LocalStorageTest, SavedRequestsAndTheirMissingForms) {
  MavoLocalStorage& storage = *scene.Storage;
  // The two kinds differ when nothing is stored: the normal game gets a new random request, the
  // tournament gets null.
  auto fresh = storage.SavedPreGameData();
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->TotallyRandom);
  EXPECT_EQ(storage.SavedAITournamentPreGameData(), nullptr);

  auto request = std::make_shared<BasePreGameData>();
  request->Text = "{\"type\":2}";
  storage.SetSavedPreGameData(request);
  storage.SetSavedAITournamentPreGameData(request);
  EXPECT_EQ(storage.SavedPreGameData()->Text, request->Text);
  EXPECT_EQ(storage.SavedAITournamentPreGameData()->Text, request->Text);
  storage.SetSavedPreGameData(nullptr);
  EXPECT_FALSE(storage.HasSetting("PreGameData"));
}

TEST_F(LocalStorageTest, LastPlayerIsCachedAndAnUnreadableRecordReadsAsNone) {
  MavoLocalStorage& storage = *scene.Storage;
  EXPECT_EQ(storage.LastSuccessfullPLayerData(), nullptr);

  auto player = std::make_shared<PlayerData>();
  player->FullName = "Noa";
  storage.SetLastSuccessfullPLayerData(player);
  EXPECT_EQ(storage.LastSuccessfullPLayerData()->FullName, "Noa");
  EXPECT_EQ(storage.LastSuccessfullPLayerData()->FullName, "Noa");
  // Three reads so far, the one before any player was stored included, have cost one parse.
  EXPECT_EQ(codec->PlayerReads, 1) << "parsed once, then cached";

  // Written past the storage object, so its cache cannot notice the change.
  scene.Store->SetString("test1_LastPlayer", "not json at all");
  storage.SetSetting("Unrelated", "x");
  EXPECT_EQ(storage.LastSuccessfullPLayerData()->FullName, "Noa") << "the cache lives until the next write";

  // Storing null removes the key and drops the cache, so the next read has to look at the store
  // again.
  storage.SetLastSuccessfullPLayerData(nullptr);
  EXPECT_FALSE(storage.HasSetting("LastPlayer"));
  scene.Store->SetString("test1_LastPlayer", "{broken");
  platform::LogCapture log;
  EXPECT_EQ(storage.LastSuccessfullPLayerData(), nullptr);
  EXPECT_TRUE(log.Contains("unreadable"));
  EXPECT_TRUE(storage.HasSetting("LastPlayer")) << "left for the next login to overwrite";
}

TEST_F(LocalStorageTest, WithoutCodecsNothingIsLostOrInvented) {
  MavoLocalStorage& storage = *scene.Storage;
  storage.SetSavedGameData(Game({"keep"}));
  // Without a codec a write must leave the earlier parts alone, and a read gives null. That holds
  // for the request too, as the codec is what creates the random one.
  storage.SavedGameCodecRef.reset();
  platform::LogCapture log;
  storage.SetSavedGameData(Game({"other"}));
  EXPECT_EQ(storage.GetSetting("GameData0", ""), "keep");
  EXPECT_EQ(storage.SavedGameData(), nullptr);
  EXPECT_EQ(storage.SavedPreGameData(), nullptr);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "no game codec"));
}

}  // namespace
