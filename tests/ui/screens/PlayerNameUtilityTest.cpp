// Censored names: the stored word list, the check, and the stable replacement identities.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "MenuWorld.h"
#include "core/BaseLocalStorage.h"
#include "core/NonHumanPlayerInfoGenerator.h"
#include "platform/base/Log.h"
#include "ui/screens/PlayerNameUtility.h"

namespace {

using menu_testing::MenuWorld;

// PlayerNameUtility holds its references in static members that outlast a single test, so the
// fixture points them at its own world and clears them again.
class PlayerNameUtilityTest : public ::testing::Test {
protected:
  PlayerNameUtilityTest() {
    PlayerNameUtility::LocalStorageRef = world.Storage;
    PlayerNameUtility::NonHumanPlayerInfoGeneratorRef = world.Names;
  }
  // Runs before the world member is destroyed, so the static references never point at a world
  // that is gone.
  ~PlayerNameUtilityTest() override {
    PlayerNameUtility::LocalStorageRef = nullptr;
    PlayerNameUtility::NonHumanPlayerInfoGeneratorRef = nullptr;
  }
  // Writes the raw text past SetCensoredWordsArray, which lets a test store lists that are
  // malformed.
  void Store(const std::string& text) { world.Storage->SetSetting<std::string>("CensoredWordsArrayKey", text); }
  bool IsIn(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
  }

  MenuWorld world;
};

// Each row is one stored text and one name. "Badger77" becomes "badger77", which holds "bad", so
// it is dirty; a stored "Bad" matches nothing in "bad", because only the name is lower-cased. One
// matching word is enough, as "x" in "xavier" shows. The last five rows are broken or wrongly
// shaped JSON: they must log the error and censor nobody.
TEST_F(PlayerNameUtilityTest, ANameIsDirtyWhenItHoldsAStoredWord) {
  struct Case {
    const char* stored;  // the stored text; nullptr: nothing stored
    const char* name;
    bool dirty;
    bool logged;  // the unreadable-list line
  };
  const Case cases[] = {
      {nullptr, "Badger", false, false},
      {R"({"list":["bad"]})", "Badger77", true, false},    // the name is lower-cased
      {R"({"list":["bad"]})", "goodname", false, false},
      {R"({"list":["Bad"]})", "bad", false, false},        // words are used as stored
      {R"({"list":["x","bad"]})", "xavier", true, false},
      {R"({"list":[""]})", "anyone", false, false},        // an empty word would match every name
      {R"({"list":["bad"]})", "", false, false},
      {R"({"list":[]})", "bad", false, false},
      {R"({"list":["şeker"]})", "ŞEKERCİ", true, false},  // lower-casing beyond ASCII
      {"", "bad", false, false},
      {"{", "bad", false, true},
      {R"({"list":"bad"})", "bad", false, true},
      {R"({"list":[1,2]})", "bad", false, true},
      {R"(["bad"])", "bad", false, true},
      {R"({"list":["bad"]} trailing)", "bad", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored ? c.stored : "(nothing)") + " / " + c.name);
    // Removes the previous row's list; without this the row that stores nothing would still see an
    // old one.
    world.Storage->DeleteSetting("CensoredWordsArrayKey");
    if (c.stored) Store(c.stored);
    // Created anew for each row, after storing, so a line logged by an earlier row cannot satisfy
    // this one.
    platform::LogCapture log;
    EXPECT_EQ(PlayerNameUtility::IsDirtyName(c.name), c.dirty);
    EXPECT_EQ(log.Contains("!@! Error with parsing censored words: "), c.logged);
  }
}

TEST_F(PlayerNameUtilityTest, TheListIsStoredAsItsWrapper) {
  PlayerNameUtility::SetCensoredWordsArray({"bad", "worse"});
  // The exact text matters: a bare array is unreadable to the check above, so the wrapper object
  // has to be written.
  EXPECT_EQ(world.Storage->GetSetting<std::string>("CensoredWordsArrayKey", ""), R"({"list":["bad","worse"]})");
  EXPECT_EQ(PlayerNameUtility::CensoredWordsArray(), (std::vector<std::string>{"bad", "worse"}));
}

TEST_F(PlayerNameUtilityTest, ACensoredPlayerGetsTheSameComputerIdentityEverywhere) {
  PlayerNameUtility::SetCensoredWordsArray({"bad"});
  std::set<std::string> genders;
  // If each name drew its gender at even odds, 24 names would all land on one side about once in 8
  // million tries, so the check for both genders below is dependable.
  for (int i = 0; i < 24; ++i) {
    const std::string name = "BadPlayer" + std::to_string(i);
    const std::string shown = PlayerNameUtility::GetPlayerName(true, name);
    const std::string picture = PlayerNameUtility::GetPlayerImage(true, name, "https://example.org/me.png");
    // The repeated calls must agree, so the identity has to follow from the name and not from a
    // fresh draw.
    EXPECT_EQ(PlayerNameUtility::GetPlayerName(true, name), shown) << name;
    EXPECT_EQ(PlayerNameUtility::GetPlayerImage(true, name, "https://example.org/me.png"), picture) << name;
    // Name and picture of one gender.
    const bool female = IsIn(world.Names->FemaleAINames, shown);
    EXPECT_TRUE(female || IsIn(world.Names->MaleAINames, shown)) << shown;
    // The picture is looked up in the list of the gender that the name came from, so a mixed pair
    // fails.
    EXPECT_TRUE(IsIn(female ? world.Names->FemaleAvatarURLs : world.Names->MaleAvatarURLs, picture)) << picture;
    genders.insert(female ? "female" : "male");
  }
  EXPECT_EQ(genders.size(), 2u) << "both genders are drawn";

  // Not asked to sanitise, or a clean name: the name shaped for display and the player's own picture.
  EXPECT_EQ(PlayerNameUtility::GetPlayerName(false, "BadPlayer1"), "BadPlayer1");
  // The name is dirty here, yet the picture stays, because the flag is false.
  EXPECT_EQ(PlayerNameUtility::GetPlayerImage(false, "BadPlayer1", "https://example.org/me.png"), "https://example.org/me.png");
  // Three Hebrew letters of two bytes each: the letters change order while each byte pair stays
  // whole.
  EXPECT_EQ(PlayerNameUtility::GetPlayerName(true, "\xD7\x93\xD7\xA0\xD7\x94"), "\xD7\x94\xD7\xA0\xD7\x93");
  EXPECT_EQ(PlayerNameUtility::GetPlayerImage(true, "Good", "https://example.org/me.png"), "https://example.org/me.png");
}

TEST_F(PlayerNameUtilityTest, TheSharedObjectsAreFoundWhenNotSet) {
  PlayerNameUtility::LocalStorageRef = nullptr;
  PlayerNameUtility::NonHumanPlayerInfoGeneratorRef = nullptr;
  // The test scene keeps its storage on "Services"; the start-up's scene keeps it on "CoreSingletons".
  world.Storage->Object().SetName("CoreSingletons");
  PlayerNameUtility::SetCensoredWordsArray({"bad"});
  // Written through the utility and read through the world's own pointer, which shows that the
  // storage it found is this one.
  EXPECT_EQ(world.Storage->GetSetting<std::string>("CensoredWordsArrayKey", ""), R"({"list":["bad"]})");
  // A replacement name appears only if both the word list and the name generator were found.
  EXPECT_TRUE(IsIn(world.Names->MaleAINames, PlayerNameUtility::GetPlayerName(true, "bad")) ||
              IsIn(world.Names->FemaleAINames, PlayerNameUtility::GetPlayerName(true, "bad")));
}

// Uses no fixture, because the references must stay unset and the first world has to end in the
// middle of the test.
TEST(PlayerNameUtilityLifetimeTest, ObjectsFoundInAnEngineThatIsGoneAreNotUsed) {
  {
    MenuWorld first;
    first.Storage->Object().SetName("CoreSingletons");
    PlayerNameUtility::SetCensoredWordsArray({"bad"});
    EXPECT_TRUE(PlayerNameUtility::IsDirtyName("bad"));
  }
  // "bad" was dirty a moment ago, so a kept pointer or a remembered list would show up here as
  // true.
  EXPECT_FALSE(PlayerNameUtility::IsDirtyName("bad")) << "no storage now, rather than the old one";
  MenuWorld second;
  second.Storage->Object().SetName("CoreSingletons");
  // A different word from the first world's, so the answer below must come from the new storage.
  PlayerNameUtility::SetCensoredWordsArray({"worse"});
  EXPECT_TRUE(PlayerNameUtility::IsDirtyName("worse"));
}

}  // namespace
