/*
 * Runs the room chat from a key press to what the players see, on a scene stepped by hand. Each
 * test builds a fresh ChatWorld, calls Prepare to bind the table and its seats to the chat view,
 * then presses chat buttons or raises the master's message event. Results are read back from
 * several places: the keys recorded by ChatAnalytics, the toast text, the seats' bubbles and mute
 * marks, the stored mute setting, and the rectangles of the button and panel. Time moves only
 * through Frame and RunFor, so the rate limit, the bubble's life and the slide are checked against
 * exact waits. The last test compares a drawn image of the open panel with a reference.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TableWorld.h"
#include "core/TranslateText.h"
#include "core/TranslateUtil.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/PointerInput.h"
#include "platform/toolkit/Node.h"
#include "session/MavoChatMaster.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "table/chat/ChatContainerView.h"
#include "table/chat/MavoChatView.h"
#include "table/view2d/MavoGameSeatView.h"
#include "ui/SceneNode.h"
#include "ui/UIFactory.h"
#include "SnapshotCheck.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/StageRenderer.h"
#include "platform/render/TextureStore.h"
#include "platform/toolkit/Fonts.h"
#include <SDL.h>
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/MavoToastNotification.h"
#include "ui/popups/PopupPrefabs.h"
#include "ui/popups/BackgroundBlockerView.h"
#include "../ui/UITestScene.h"

namespace {

namespace tk = platform::toolkit;

// The chat events the analytics facade receives: every message the room chat accepted, and the mute
// toggles.
class ChatAnalytics : public BaseAnalyticsMaster {
public:
  // Keys in the order they were reported. The mute toggles land here too, as "Mute" and "Unmute",
  // so a test can compare one list and notice any extra or missing event.
  std::vector<std::string> Chats;
  void SendGameEvent(const BaseGameData*, GameAnalyticsMoment) override {}
  void SendStartGameEvent() override {}
  void SendBecameMasterEvent() override {}
  void SendDisconnectionEvent(const std::string&) override {}
  void SendEndGameHackEvent(std::int32_t) override {}
  void SendEarnedMoneyEvent(CurrencySourceType, std::int32_t) override {}
  void SendChatEvent(const std::string& key, bool) override { Chats.push_back(key); }
};

// A four-seat table ("p0" is the local player) with the real room chat, the real popup layer and the
// card game's seats and chat panel.
struct ChatWorld {
  // Declared first so that it is destroyed last: the raw pointers below refer to nodes and
  // components created inside this scene and own nothing.
  ui_testing::UITestScene Scene;
  PopupLayer Layer;
  ChatAnalytics Analytics;
  MavoChatMaster* Master = nullptr;
  MavoChatView* Chat = nullptr;
  ChatContainerView* Swipe = nullptr;
  tk::Node* Button = nullptr;
  tk::Node* Panel = nullptr;
  tk::Node* MuteAll = nullptr;
  tk::Node* UnmuteAll = nullptr;
  std::vector<MavoGameSeatView*> Seats;
  std::vector<tk::Node*> MutedMarks;
  std::vector<tk::Label*> BubbleTexts;
  std::shared_ptr<MavoGameData> Table = table_test::DealtTable(4);

  // Settings are written before the objects are built. The defaults suit most tests: the mute
  // choice is not persisted, and 5 seconds must pass between messages.
  explicit ChatWorld(bool persist = false, double minSeconds = 5) {
    BaseAnalyticsMaster::Instance = &Analytics;
    Scene.Settings->ChatEnabled = true;
    Scene.Settings->MinTimeBetweenChatMessages = minSeconds;
    Scene.Settings->ChatMutePersistBetweenSessions = persist;
    platform::Scene& scene = Scene.Scene();
    tk::Node& canvas = *Scene.Canvas;
    scene.Build([&] {
      Layer = BuildPopupLayer(scene, Scene.Stage);
      platform::GameObject& object = scene.CreateObject("Chat");
      Master = &object.AddComponent<MavoChatMaster>();
      Master->GameSettingsRef = Scene.Settings;
      // The keys the master accepts. They match the keys in ChatMessagesByKey below, and a test
      // that needs a refusal sends a key outside this list.
      Master->PossibleChatMessages = {"hi", "gg", "wow"};
      Chat = &object.AddComponent<MavoChatView>();
      for (int s = 0; s < 4; ++s) {
        auto& seat = scene.CreateObject("Seat" + std::to_string(s)).AddComponent<MavoGameSeatView>();
        tk::Node& bubble = canvas.CreateChild("Bubble" + std::to_string(s));
        // Starts hidden, so an active bubble later can only mean that a message showed it.
        bubble.SetActive(false);
        seat.ChatBubbleContainer = &bubble;
        seat.ChatBubbleText = &bubble.CreateChild("Text").Add<tk::Label>();
        seat.EmojiContainer = &bubble.CreateChild("Emoji").Add<tk::Image>();
        MutedMarks.push_back(&canvas.CreateChild("Muted" + std::to_string(s)));
        seat.ChatDisabledIndicator = MutedMarks.back();
        BubbleTexts.push_back(seat.ChatBubbleText);
        Seats.push_back(&seat);
      }
    });
    Layer.Backdrop->Init();
    Layer.Manager->Init();
    Button = &ui_factory::AddNode(canvas, "ChatButton", {100, 100}, {400, 0});
    ui_factory::AddImage(*Button, tk::Color::FromBytes(240, 228, 66));
    Panel = &ui_factory::AddNode(canvas, "ChatPanel", {500, 800}, {800, 0});
    ui_factory::AddImage(*Panel, tk::Color::FromBytes(40, 40, 40));
    const char* const rows[] = {"Hello!", "Good game", "Wow"};
    for (int i = 0; i < 3; ++i) {
      // Rows are 170 apart going down: y is 250, 80 and -90. They are drawn only and not wired to
      // the chat view, so tests call ChatButtonPressed themselves.
      tk::Node& row = ui_factory::AddNode(*Panel, rows[i], {440, 120}, {0, 250.0f - 170.0f * static_cast<float>(i)});
      ui_factory::AddImage(row, tk::Color::FromBytes(0, 114, 178));
      ui_factory::AddLabel(ui_factory::AddFill(row, "Text"), 44, tk::Color::White()).SetText(rows[i]);
    }
    Swipe = &Panel->Add<ChatContainerView>();
    // Compared with the movement of a single frame, not of the whole gesture, as the swipe test
    // shows with steps of 10 and 50.
    Swipe->XDeltaNeededToClose = 30;
    Swipe->PointerInputRef = &Scene.Stage.Input();
    MuteAll = &canvas.CreateChild("MuteAll");
    UnmuteAll = &canvas.CreateChild("UnmuteAll");
    Chat->ChatMasterRef = Master;
    Chat->LocalStorageRef = Scene.Storage;
    // Each entry is key, text, emoji sprite. An entry fills either the text or the sprite, which
    // decides whether the bubble shows its label or its image.
    Chat->ChatMessagesByKey = {{"hi", "Hello!", ""}, {"gg", "Good game", ""}, {"wow", "", "emoji_wow"}};
    Chat->ChatContainerViewRef = Swipe;
    Chat->ChatButtonRectTransform = Button;
    Chat->ChatContainerRectTransform = Panel;
    Chat->DisableChatButton = MuteAll;
    Chat->EnableChatButton = UnmuteAll;
    Chat->OpenChatAnimationDuration = 0.25f;
    Scene.Canvas->EnsureLayout();
    // Comes after every reference is set and the layout is up to date, because the view works with
    // the button's and the panel's rectangles. The frame that follows lets the scene settle before
    // a test acts.
    Chat->Init();
    Scene.Frame();
  }
  // The static pointer refers to a member of this object, so it is cleared here, before the
  // members are destroyed and the next world installs its own.
  ~ChatWorld() { BaseAnalyticsMaster::Instance = nullptr; }

  // Reads Table at the time of the call, so a test can replace the table or change its state and
  // call this again. The seats are copied into a new vector because a vector of derived pointers
  // does not convert to one of base pointers.
  void Prepare() { Chat->PrepareChat(*Table, "p0", std::vector<BaseGameSeatView*>(Seats.begin(), Seats.end())); }
  // Gives the text last written to the toast's label. It does not tell whether the toast is on
  // screen.
  std::string Toast() {
    return SceneNode::Of(Layer.Toast->NotificationText->Object())->Get<tk::Label>()->Text();
  }
  // Asks the master's list rather than the seats' marks, so a test can check the two separately.
  bool Muted(const std::string& id) const {
    const auto& list = Master->MutedPlayers();
    return std::find(list.begin(), list.end(), id) != list.end();
  }
};

TEST(ChatView, MessagesAreRateLimitedOnTheMonotonicClockUntilTheGameIsOver) {
  ChatWorld world;
  world.Prepare();
  world.Chat->ChatButtonPressed("hi");  // the first message is always allowed
  world.Scene.RunFor(3);
  // Only 3 of the 5 seconds have passed, so the key is refused: nothing is reported and the toast
  // asks the player to wait. The refusal does not restart the wait, since the press at 5.1 seconds
  // goes through.
  world.Chat->ChatButtonPressed("gg");
  EXPECT_EQ(world.Analytics.Chats, std::vector<std::string>{"hi"});
  EXPECT_EQ(world.Toast(), TranslateUtil::Translate("pleasewaitafewsecondsbetweenchatmessages"));
  world.Scene.RunFor(2.1);
  world.Chat->ChatButtonPressed("gg");
  EXPECT_EQ(world.Analytics.Chats, (std::vector<std::string>{"hi", "gg"}));

  // A key the room chat refuses leaves the clock alone: the next legal one goes at once after the wait.
  world.Scene.RunFor(5.1);
  world.Chat->ChatButtonPressed("free text");
  world.Chat->ChatButtonPressed("hi");
  EXPECT_EQ(world.Analytics.Chats, (std::vector<std::string>{"hi", "gg", "hi"}));

  // The view is prepared again so that it sees the ended state. Two messages then pass with no
  // time between them.
  world.Table->State = BaseGameData::GameState::Ended;
  world.Prepare();
  world.Chat->ChatButtonPressed("gg");
  world.Chat->ChatButtonPressed("wow");
  EXPECT_EQ(world.Analytics.Chats, (std::vector<std::string>{"hi", "gg", "hi", "gg", "wow"}));
}

TEST(ChatView, ReceivedMessagesShowOnTheSendersSeatForThreeSeconds) {
  ChatWorld world;
  world.Prepare();
  // Four players: p1 at the left (1), p2 at the top (2), p3 at the right (3).
  world.Master->EChatMessage.Raise("p2", "gg");
  EXPECT_TRUE(world.Seats[2]->ChatBubbleContainer->ActiveSelf());
  EXPECT_EQ(world.BubbleTexts[2]->Text(), "Good game");
  EXPECT_FALSE(world.Seats[1]->ChatBubbleContainer->ActiveSelf());
  // The entry for "wow" has an empty text, so the label's node is switched off and the sprite is
  // shown instead.
  world.Master->EChatMessage.Raise("p3", "wow");  // an emoji hides the text
  EXPECT_FALSE(world.BubbleTexts[3]->GetNode().ActiveSelf());
  EXPECT_TRUE(world.Seats[3]->EmojiContainer->GetNode().ActiveSelf());
  EXPECT_EQ(world.Seats[3]->EmojiContainer->GetSprite()->Name, "emoji_wow");
  // Unknown senders and keys show nothing.
  world.Master->EChatMessage.Raise("stranger", "hi");
  world.Master->EChatMessage.Raise("p1", "nope");
  EXPECT_FALSE(world.Seats[1]->ChatBubbleContainer->ActiveSelf());
  // Just past the three seconds, counted from when the message arrived.
  world.Scene.RunFor(3.1);
  EXPECT_FALSE(world.Seats[2]->ChatBubbleContainer->ActiveSelf());
}

TEST(ChatView, MuteAllMutesEveryOtherPlayerAndShowsTheMarks) {
  ChatWorld world;
  world.Prepare();
  // Muting one seat marks only that seat and reports no event: the list compared further down
  // holds a single "Mute", which comes from the toggle for everyone.
  world.Chat->ToggleMuteSpecificSeat(2);
  EXPECT_TRUE(world.Muted("p2"));
  EXPECT_TRUE(world.MutedMarks[2]->ActiveSelf());
  EXPECT_FALSE(world.MutedMarks[1]->ActiveSelf());
  EXPECT_TRUE(world.MuteAll->ActiveSelf());

  world.Chat->MuteTogglePressed();  // not all were muted: mute all three
  EXPECT_TRUE(world.Muted("p1") && world.Muted("p2") && world.Muted("p3"));
  EXPECT_FALSE(world.Muted("p0"));
  EXPECT_EQ(world.Analytics.Chats, std::vector<std::string>{"Mute"});
  EXPECT_TRUE(world.MutedMarks[1]->ActiveSelf() && world.MutedMarks[3]->ActiveSelf());
  EXPECT_FALSE(world.MutedMarks[0]->ActiveSelf());
  EXPECT_TRUE(world.UnmuteAll->ActiveSelf());
  EXPECT_FALSE(world.MuteAll->ActiveSelf());

  // With everyone muted the player's own messages are refused as well. The toast names the reason
  // and the analytics list stays as it was.
  world.Chat->ChatButtonPressed("hi");
  EXPECT_EQ(world.Toast(), TranslateUtil::Translate("enablechat"));
  EXPECT_EQ(world.Analytics.Chats, std::vector<std::string>{"Mute"});

  world.Chat->MuteTogglePressed();
  EXPECT_FALSE(world.Muted("p1") || world.Muted("p2") || world.Muted("p3"));
  EXPECT_EQ(world.Analytics.Chats, (std::vector<std::string>{"Mute", "Unmute"}));
}

TEST(ChatView, ATableWithNoOtherPlayerCountsAsAllMuted) {
  ChatWorld world;
  // With one player there is nobody left to mute, and "all others are muted" holds for an empty
  // set, so sending is refused just as after a mute of everyone.
  world.Table = table_test::DealtTable(1);
  world.Prepare();
  world.Chat->ChatButtonPressed("hi");
  EXPECT_EQ(world.Toast(), TranslateUtil::Translate("enablechat"));
  EXPECT_TRUE(world.Analytics.Chats.empty());
}

TEST(ChatView, TheMuteAllChoiceIsKeptBetweenTablesOnlyWhenPersistenceIsOn) {
  for (bool persist : {true, false}) {
    SCOPED_TRACE(persist);
    ChatWorld world(persist);
    world.Prepare();
    world.Chat->MuteTogglePressed();
    // The fallback of -5 is a value the chat does not write here, so reading it back proves that
    // nothing was stored.
    EXPECT_EQ(world.Scene.Storage->GetSetting<std::int32_t>("ChatMutePersistent", -5), persist ? 1 : -5);
    // A new table that has not begun its first turn.
    world.Table = table_test::DealtTable(4, 9);
    world.Prepare();
    EXPECT_EQ(world.Muted("p1"), persist);
    EXPECT_EQ(world.MutedMarks[3]->ActiveSelf(), persist);
  }
}

TEST(ChatView, TheStoredChoiceReadsOneAsMutedAndAnythingElseAsNot) {
  struct Case {
    std::optional<std::int32_t> stored;
    bool muted;
    std::int32_t storedAfter;
  };
  // Only 1 means muted. A 7 reads as not muted and is left in place, while a missing value becomes
  // 0 in the store.
  const Case cases[] = {{1, true, 1}, {0, false, 0}, {7, false, 7}, {std::nullopt, false, 0}};
  for (const Case& c : cases) {
    ChatWorld world(true);
    // Written after the world's constructor has already run Init, so the first case passes only if
    // the store is consulted afterwards.
    if (c.stored) world.Scene.Storage->SetSetting<std::int32_t>("ChatMutePersistent", *c.stored);
    EXPECT_EQ(world.Chat->ChatMutePersistent(), c.muted);
    EXPECT_EQ(world.Scene.Storage->GetSetting<std::int32_t>("ChatMutePersistent", -5), c.storedAfter);
  }
}

TEST(ChatView, ThePanelSlidesOpenAndClosesOnAMessageOrAFastSwipe) {
  ChatWorld world;
  world.Prepare();
  world.Chat->ChatTogglePressed();
  EXPECT_TRUE(world.Chat->IsChatOpen());
  world.Scene.RunFor(0.3);
  // The button moves right by its width of 100 plus 100 more, from 400 to 600. The panel moves
  // left by its width of 500 plus 75, from 800 to 225. The 0.3 second wait covers the 0.25 second
  // slide.
  EXPECT_FLOAT_EQ(world.Button->Rect().AnchoredPosition().x, 400 + 100 + 100);
  EXPECT_FLOAT_EQ(world.Panel->Rect().AnchoredPosition().x, 800 - 500 - 75);

  world.Chat->ChatButtonPressed("hi");  // sent, and the panel closes
  EXPECT_FALSE(world.Chat->IsChatOpen());
  world.Scene.RunFor(0.3);
  EXPECT_FLOAT_EQ(world.Panel->Rect().AnchoredPosition().x, 800);

  world.Chat->ChatTogglePressed();
  world.Scene.RunFor(0.3);
  world.Chat->ChatButtonPressed("gg");  // refused by the rate limit: still closes
  EXPECT_FALSE(world.Chat->IsChatOpen());

  struct Swipe {
    float stepPixels;
    bool closes;
  };
  // Both gestures end well beyond 30 pixels in total, 50 and 250, yet only the one moving 50 in
  // each frame closes the panel.
  for (const Swipe& swipe : {Swipe{10, false}, Swipe{50, true}}) {
    world.Chat->OpenChat();
    world.Scene.RunFor(0.3);
    tk::PointerInput& input = world.Scene.Stage.Input();
    // The press and release go straight to the component, while the moves go through the stage's
    // pointer input that it was given. A frame follows each move so that the component sees them
    // one at a time.
    world.Swipe->OnPointerDown({{300, 900}, {}, {300, 900}, false, world.Panel, world.Panel});
    for (int frame = 1; frame <= 5; ++frame) {
      input.PointerMove({300 + swipe.stepPixels * static_cast<float>(frame), 900});
      world.Scene.Frame();
    }
    world.Swipe->OnPointerUp({});
    EXPECT_EQ(world.Chat->IsChatOpen(), !swipe.closes) << swipe.stepPixels;
  }
}

TEST(ChatView, SnapshotOfThePanelOpenWithItsQuickMessages) {
  ASSERT_TRUE(tk::FontRegistry::Default().HasRealFonts()) << "fonts-dejavu-core and fonts-wqy-microhei are needed";
  ChatWorld world;
  world.Prepare();
  world.Chat->ChatTogglePressed();
  // Twice the length of the slide, so the picture is taken with the panel at rest.
  world.Scene.RunFor(0.5);
  platform::render::OffscreenTarget target{540, 960};
  ASSERT_TRUE(target.Ok());
  // Declared after the target whose renderer it uses, so it is destroyed before that renderer goes
  // away.
  platform::render::TextureStore textures{target.Renderer()};
  platform::render::StageRenderer renderer{target.Renderer(), textures, tk::FontRegistry::Default()};
  SDL_SetRenderDrawColor(target.Renderer(), 24, 92, 60, 255);
  SDL_RenderClear(target.Renderer());
  renderer.Draw(world.Scene.Stage);
  testing_support::ExpectMatchesReferenceIn("tests/table/reference", "chat-panel-open", target.Read());
}

}  // namespace
