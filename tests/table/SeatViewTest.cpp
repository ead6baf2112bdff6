/*
 * Checks what a seat view does with its timer ring, its debug marks and its chat bubble. SeatWorld
 * builds the nodes on a stage and hangs them on a view that lives in a headless scene, so tests
 * can read the drawn values and step time. Fill has to come before UpdateTimer, because it stores
 * the turn time against which the ring measures the time left.
 */
#include <gtest/gtest.h>

#include "core/DebugAndTest.h"
#include "game/MavoGameClient.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Stage.h"
#include "table/BaseGameSeatView.h"

namespace {

namespace tk = platform::toolkit;

// The smallest seat that can be created: SetTurnState does nothing, so whatever the tests see
// comes from the base class.
class Seat : public BaseGameSeatView {
public:
  void SetTurnState(bool, bool) override {}
};

// Members are destroyed in reverse order, so the runner with the view goes before the stage that
// owns the nodes the view points to.
struct SeatWorld {
  tk::Stage Stage;
  platform::HeadlessRunner Runner;
  Seat* View = nullptr;
  tk::Node* Ring = nullptr;
  tk::Node* Master = nullptr;
  tk::Node* AI = nullptr;
  tk::Node* Bubble = nullptr;
  tk::Node* Chat = nullptr;

  SeatWorld() {
    tk::Node& canvas = Stage.CreateCanvas("Hud");
    Ring = &canvas.CreateChild("Ring");
    // The fill amount is read back from this image, and the filled type is the one that draws it
    // as a part of the ring.
    Ring->Add<tk::Image>().SetType(tk::Image::Type::Filled);
    Master = &canvas.CreateChild("Master");
    AI = &canvas.CreateChild("AI");
    Bubble = &canvas.CreateChild("Bubble");
    // Starts hidden so that ShowChatBubble has a visible change to make.
    Bubble->SetActive(false);
    Chat = &canvas.CreateChild("Chat");
    View = &Runner.GetScene().CreateObject("Seat0").AddComponent<Seat>();
    View->TimerHighlight = Ring;
    View->IsMasterIndicator = Master;
    View->IsAIIndicator = AI;
    View->ChatBubbleContainer = Bubble;
    View->ChatContainer = Chat;
    // Green to yellow changes only red, and yellow to red changes only green, so each blend can be
    // read from a single channel.
    View->StartColor = {0, 1, 0, 1};
    View->MediumColor = {1, 1, 0, 1};
    View->EndColor = {1, 0, 0, 1};
  }
  tk::Image& RingImage() { return *Ring->Get<tk::Image>(); }
};


struct RingCase {
  const char* name;
  float turnTime;
  float remaining;
  float fill;
  tk::Color colour;
};

TEST(SeatViewTest, TheRingFillsWithTheTimeLeftAndTurnsColourInTheLastSeconds) {
  const RingCase cases[] = {
      {"no timer on a 30 s turn shows 11 s", 30, -1, 11.0f / 30, {0, 1, 0, 1}},
      {"no timer on a 10 s turn shows full", 10, -1, 1, {0, 1, 0, 1}},
      {"well before 10 s", 30, 20, 20.0f / 30, {0, 1, 0, 1}},
      {"halfway into the first blend", 30, 9.5f, 9.5f / 30, {0.5f, 1, 0, 1}},
      {"the first blend ended at 9 s", 30, 7.5f, 7.5f / 30, {1, 1, 0, 1}},
      {"a quarter into the second blend", 30, 4.75f, 4.75f / 30, {1, 0.75f, 0, 1}},
      {"the second blend ended at 4 s", 30, 3, 3.0f / 30, {1, 0, 0, 1}},
      {"an empty seat has no turn time: full", 0, 7.5f, 1, {1, 1, 0, 1}},
      {"a game without turn time: full", 0, -1, 1, {0, 1, 0, 1}},
  };
  for (const RingCase& c : cases) {
    SeatWorld world;
    MavoGameClient client;
    // A turn time of 0 goes with no client at all; the ring must then be full whatever time is
    // left.
    world.View->Fill(c.turnTime > 0 ? &client : nullptr, false, false, false, c.turnTime);
    world.View->UpdateTimer(c.remaining, 0);
    EXPECT_NEAR(world.RingImage().FillAmount(), c.fill, 1e-5) << c.name;
    const tk::Color got = world.RingImage().GetColor();
    EXPECT_NEAR(got.r, c.colour.r, 1e-5) << c.name;
    EXPECT_NEAR(got.g, c.colour.g, 1e-5) << c.name;
    EXPECT_NEAR(got.b, c.colour.b, 1e-5) << c.name;
  }
}

TEST(SeatViewTest, AHiddenOrMissingRingIsLeftAlone) {
  SeatWorld world;
  MavoGameClient client;
  world.View->Fill(&client, false, false, false, 30);
  // A marker value that neither call below would produce: 3 s of 30 would give 0.1 and a reset
  // gives 1.
  world.RingImage().SetFillAmount(0.25f);
  world.Ring->SetActive(false);
  world.View->UpdateTimer(3, 3);
  world.View->ResetTimer();
  EXPECT_FLOAT_EQ(world.RingImage().FillAmount(), 0.25f);
  world.Ring->SetActive(true);
  world.View->ResetTimer();
  EXPECT_FLOAT_EQ(world.RingImage().FillAmount(), 1);
  EXPECT_EQ(world.RingImage().GetColor(), world.View->StartColor);
  // Without a ring the call must return quietly instead of following the null pointer.
  world.View->TimerHighlight = nullptr;
  world.View->UpdateTimer(3, 3);  // no ring: nothing to draw
}

// The marks need both debug mode and their own condition, so the same Fill call is made before and
// after debug mode is on. Fill returns whether the seat has a client.
TEST(SeatViewTest, FillingKeepsTheTurnTimeAndShowsTheMarksOnlyInDebugMode) {
  SeatWorld world;
  MavoGameClient client;
  client.ActivityState = BaseGameClient::ClientState::ActiveAI;
  EXPECT_TRUE(world.View->Fill(&client, false, true, false, 30));
  EXPECT_EQ(world.View->TurnTime(), 30);
  EXPECT_FALSE(world.Master->ActiveSelf());
  EXPECT_FALSE(world.AI->ActiveSelf());

  // Creating this component is what turns debug mode on, as the assertion after it confirms.
  DebugAndTest& console = world.Runner.GetScene().CreateObject("Debug").AddComponent<DebugAndTest>();
  ASSERT_TRUE(DebugAndTest::IsDebug());
  world.View->Fill(&client, false, true, false, 30);
  EXPECT_TRUE(world.Master->ActiveSelf());
  EXPECT_TRUE(world.AI->ActiveSelf());
  client.ActivityState = BaseGameClient::ClientState::ActiveHuman;
  world.View->Fill(&client, false, false, false, 30);
  EXPECT_FALSE(world.Master->ActiveSelf());
  EXPECT_FALSE(world.AI->ActiveSelf());

  // Emptying a seat also drops the turn time to 0, although 30 is passed in.
  EXPECT_FALSE(world.View->Fill(nullptr, false, false, false, 30));
  EXPECT_EQ(world.View->TurnTime(), 0);
  // IsDebug is static, so the component is destroyed and one more step run before the test ends,
  // to keep debug mode from reaching other tests.
  world.Runner.GetScene().Destroy(console.Object());
  world.Runner.Step();
}

// A new message restarts the three seconds. The first alone would end at 3.0 s, but the second
// comes at 2.0 s, so the bubble is still up at 4.5 s and gone at 5.1 s.
TEST(SeatViewTest, TheChatBubbleStaysThreeSecondsAfterTheLastMessage) {
  SeatWorld world;
  world.View->ShowChatBubble("Hi", "");
  EXPECT_TRUE(world.Bubble->ActiveSelf());
  world.Runner.RunFor(2.0);
  world.View->ShowChatBubble("Again", "");
  world.Runner.RunFor(2.5);
  EXPECT_TRUE(world.Bubble->ActiveSelf()) << "the second message keeps it up";
  world.Runner.RunFor(0.6);
  EXPECT_FALSE(world.Bubble->ActiveSelf());
  world.View->SetChatEnabled(false);
  EXPECT_FALSE(world.Chat->ActiveSelf());
  world.View->SetChatEnabled(true);
  EXPECT_TRUE(world.Chat->ActiveSelf());
}

}  // namespace
