/*
 * Checks the static message store and indicator calls of DebugAndTest through a subclass that
 * records what reaches its virtual hooks. The static functions work through the current Instance,
 * so what they do depends on whether a console component exists in the scene. Because the store
 * outlives any console, the fixture clears it before each test.
 */
#include <gtest/gtest.h>

#include "core/DebugAndTest.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessRunner.h"

namespace {

// A console with two indicator lights that records what it is told.
class TestConsole : public DebugAndTest {
public:
  std::vector<std::string> Calls;
  static int InitRuns;

  // The message list and both flags are static, so without this a test would start with the
  // messages and the initialised state of the one before.
  static void ClearStore() {
    _messages.clear();
    _filterUpdateNeeded = false;
    Initialized = false;
  }

protected:
  // Counts the call before passing it on, so a test can tell that initialisation ran exactly once.
  void Init() override {
    ++InitRuns;
    DebugAndTest::Init();
  }
  // Valid indexes are therefore 0 and 1.
  std::int32_t IndicatorCount() const override { return 2; }
  void ApplyIndicatorLabel(std::int32_t index, const std::string& label) override {
    Calls.push_back("label " + std::to_string(index) + " " + label);
  }
  void ApplyIndicatorColor(std::int32_t index, const platform::toolkit::Color& color) override {
    Calls.push_back("color " + std::to_string(index) + " " + std::to_string(color.r));
  }
};
int TestConsole::InitRuns = 0;

class DebugAndTestTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::Log::SetStderrEnabled(false);
    TestConsole::ClearStore();
    TestConsole::InitRuns = 0;
  }
  platform::HeadlessRunner runner;
};

TEST_F(DebugAndTestTest, WithoutAConsoleNothingIsStoredOrPrinted) {
  ASSERT_EQ(DebugAndTest::Instance, nullptr);
  platform::LogCapture log;
  DebugAndTest::AddMessage("lost", DebugAndTest::MessageType::Red);
  DebugAndTest::SetIndicatorLabel(0, "x");
  DebugAndTest::SetIndicatorColor(0, {});
  EXPECT_TRUE(DebugAndTest::Messages().empty());
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_FALSE(DebugAndTest::IsDebug());
}

TEST_F(DebugAndTestTest, RepeatsMergeAndLinesArePrintedWithTheirTime) {
  // A fixed clock makes the printed time prefix predictable.
  runner.GetManualClock().SetUtcNowTicks(platform::CivilTime{2024, 3, 9, 14, 5, 7}.ToTicks());
  platform::GameObject& object = runner.GetScene().CreateObject("Console");
  object.AddComponent<TestConsole>();
  EXPECT_TRUE(DebugAndTest::IsDebug());
  EXPECT_EQ(TestConsole::InitRuns, 1);

  platform::LogCapture log;
  // Only neighbours with the same text and type merge. Three reds give one entry with count 3, the
  // yellow starts a second, and the last red starts a third with count 1, because the yellow lies
  // between.
  for (int i = 0; i < 3; ++i) DebugAndTest::AddMessage("socket closed", DebugAndTest::MessageType::Red);
  DebugAndTest::AddMessage("socket closed", DebugAndTest::MessageType::Yellow);
  DebugAndTest::AddMessage("socket closed", DebugAndTest::MessageType::Red);
  const auto& messages = DebugAndTest::Messages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].count, 3);
  EXPECT_EQ(messages[1].MsgType, DebugAndTest::MessageType::Yellow);
  EXPECT_EQ(messages[2].count, 1);
  EXPECT_TRUE(DebugAndTest::FilterUpdateNeeded());
  EXPECT_TRUE(log.Contains("03/09/2024 14:05:07: socket closed"));
  EXPECT_EQ(TestConsole::InitRuns, 1);

  // An inactive console turns IsDebug off and an active one turns it on again.
  object.SetActive(false);
  EXPECT_FALSE(DebugAndTest::IsDebug());
  object.SetActive(true);
  runner.GetScene().Destroy(object);
  EXPECT_EQ(DebugAndTest::Instance, nullptr);
  // With the console gone the message is dropped, while the three stored earlier remain.
  DebugAndTest::AddMessage("after", DebugAndTest::MessageType::Green);
  EXPECT_EQ(DebugAndTest::Messages().size(), 3u);
}

TEST_F(DebugAndTestTest, IndicatorsOutsideTheConsoleAreIgnored) {
  platform::GameObject& object = runner.GetScene().CreateObject("Console");
  TestConsole& console = object.AddComponent<TestConsole>();
  platform::LogCapture log;
  DebugAndTest::SetIndicatorLabel(1, "online");
  DebugAndTest::SetIndicatorColor(0, {1, 0, 0, 1});
  // Index 2 equals the count and -1 is below zero, so neither reaches the hooks; the first also
  // logs a warning.
  DebugAndTest::SetIndicatorLabel(2, "too far");
  DebugAndTest::SetIndicatorColor(-1, {});
  EXPECT_EQ(console.Calls, (std::vector<std::string>{"label 1 online", "color 0 1.000000"}));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "no indicator light 2"));
  runner.GetScene().Destroy(object);
}

}  // namespace
