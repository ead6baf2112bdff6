/*
 * Drives the debug console on a test scene and checks what it draws and what its buttons and keys
 * change. Messages go in through the static DebugAndTest::AddMessage and are read back as drawn
 * text, while the coin and hand buttons are checked through the database and card utility handed
 * to the console. The console state is reset before and after each test, so messages from one test
 * do not show up in the next.
 */
#include <gtest/gtest.h>

#include "core/CoreTestScene.h"
#include "core/flow/DebugConsole.h"
#include "core/flow/OfflineDatabase.h"
#include "platform/engine/Engine.h"

namespace {

using Type = DebugAndTest::MessageType;

class DebugConsoleTest : public ::testing::Test {
protected:
  void SetUp() override {
    DebugConsole::ResetForTests();
    scene.Scene().Build([this] {
      console = &scene.Scene().CreateObject("Console").AddComponent<DebugConsole>();
      console->ButtColorCombinations = {{Type::Red, platform::toolkit::Color{1, 0, 0, 1}},
                                        {Type::Yellow, platform::toolkit::Color{1, 1, 0, 1}}};
      console->DatabaseMasterRef = &database;
      console->cardTestUtilRef = &hands;
    });
  }
  void TearDown() override {
    // The scene's objects go first, while the database and the card utility that the console
    // points to still exist.
    scene.Scene().DestroyAll();
    DebugConsole::ResetForTests();
  }
  // The drawn lines without their times.
  std::vector<std::string> Lines() {
    // The engine runs one step before the text is read, so a test can call this right after
    // changing messages or filters.
    scene.Runner.Step();
    std::vector<std::string> lines;
    std::string text = console->Text();
    // Each round cuts off one line up to its newline, and text after the last newline is not
    // returned. The time prefix is 11 characters, so a newline at index 20 leaves 9 characters; a
    // line shorter than the prefix would make substr throw.
    for (std::size_t end; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1))
      lines.push_back(text.substr(std::string("00:00:00   ").size(), end - std::string("00:00:00   ").size()));
    return lines;
  }

  core_testing::CoreTestScene scene;
  OfflineDatabase database;
  ConsoleCardTestUtil hands;
  // Owned by its scene object, so it must not be used after DestroyAll.
  DebugConsole* console = nullptr;
};

TEST_F(DebugConsoleTest, RepeatsAreMergedAfterFiltering) {
  for (int i = 0; i < 3; ++i) DebugAndTest::AddMessage("lost", Type::Red);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"<color=#FF0000FF>3 lost</color>"}));

  DebugAndTest::AddMessage("slow", Type::Yellow);
  DebugAndTest::AddMessage("lost", Type::Red);
  // The yellow line stands between the red ones, so the new "lost" does not join the earlier
  // three. Once yellow is hidden they are neighbours and merge to 3 + 1 = 4, and showing
  // everything again splits them back.
  EXPECT_EQ(Lines().size(), 3u);
  console->SetFilters(false, Type::Yellow);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"<color=#FF0000FF>4 lost</color>"}));
  console->SetAllFilters(false);
  console->SetAllFilters(true);
  EXPECT_EQ(Lines().size(), 3u);
  console->ClearAll();
  EXPECT_TRUE(Lines().empty());
}

TEST_F(DebugConsoleTest, TheAlternateTestButtonCyclesThePresetHands) {
  // The hands have different sizes, one card and two, so the sizes alone tell which hand was dealt
  // to which place.
  console->WinningHand = {{Card::CardValue{}, true}};
  console->LosingHand = {{Card::CardValue{}, false}, {Card::CardValue{}, false}};
  const std::vector<std::pair<std::string, std::vector<std::size_t>>> expected = {
      {"TEST LOSE", {2, 1, 2, 2}}, {"TEST WIN", {1, 2, 2, 2}}, {"TEST OFF", {}}};
  for (const auto& [text, sizes] : expected) {
    console->AltTestButton();
    EXPECT_EQ(console->AltTesterButtonText(), text);
    std::vector<std::size_t> got;
    for (const auto& hand : hands.TestHands()) got.push_back(hand.size());
    EXPECT_EQ(got, sizes);
  }
}

TEST_F(DebugConsoleTest, ButtonsAndKeys) {
  database.Record.GoldCoins = 4321;
  console->SetCoinsTo100();
  EXPECT_EQ(database.Record.GoldCoins, 100);
  EXPECT_EQ(console->FillSpecificGameTurnOptions(3), (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_TRUE(console->FillSpecificGameTurnOptions(0).empty());

  std::vector<DebugConsole::DisplayState> states;
  for (int i = 0; i < 3; ++i) {
    console->SwitchSize();
    states.push_back(console->State());
  }
  EXPECT_EQ(states, (std::vector<DebugConsole::DisplayState>{DebugConsole::DisplayState::Minimal,
                                                             DebugConsole::DisplayState::Full,
                                                             DebugConsole::DisplayState::Closed}));

  struct Key {
    char key;
    bool shift;
    double scale;
  };
  auto& clock = scene.Runner.GetEngine().GetClock();
  // The scale carries over from row to row, so the order matters: q without shift and the
  // unassigned x must leave the value of the row before. The capital R shows that letter case does
  // not matter.
  for (const Key& k : {Key{'e', true, 10}, Key{'q', false, 10}, Key{'q', true, 0.1}, Key{'x', true, 0.1},
                       Key{'R', true, 100}, Key{'w', true, 1}}) {
    console->KeyPressed(k.key, k.shift);
    EXPECT_DOUBLE_EQ(clock.TimeScale(), k.scale) << k.key;
  }
}

}  // namespace
