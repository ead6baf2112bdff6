/*
 * Fills a PrivateGameStartingView with invited players and checks which rows it shows, in what
 * order and with what status. RoomWorld builds the view with four rows, and its Rows method turns
 * them into short strings that the tests compare as a whole list. Whether a player has joined is
 * worked out from a mapping of client IDs to user IDs and, when there is one, from the table's
 * state.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TableWorld.h"
#include "core/TranslateText.h"
#include "core/TranslateUtil.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "table/view2d/PrivateGameStartingView.h"
#include "ui/SceneNode.h"
#include "ui/UIFactory.h"
#include "ui/widgets/ButtonUtil.h"
#include "../ui/UITestScene.h"

namespace {

namespace tk = platform::toolkit;
namespace f = ui_factory;

// The view's fields are plain pointers to nodes owned by the scene, so they are valid only as long
// as the Scene member beside them.
struct RoomWorld {
  ui_testing::UITestScene Scene;
  PrivateGameStartingView* Room = nullptr;

  RoomWorld() {
    platform::Scene& scene = Scene.Scene();
    tk::Node& canvas = *Scene.Canvas;
    scene.Build([&] {
      platform::GameObject& object = scene.CreateObject("Room");
      Room = &object.AddComponent<PrivateGameStartingView>();
      for (int i = 0; i < 4; ++i) {
        PrivateGameStartingView::PrivateGamePlayerEntryView row;
        row.EntryContainer = &f::AddNode(canvas, "Row" + std::to_string(i), {800, 120});
        row.ActivePlayerDataViewRef = &f::AddNode(*row.EntryContainer, "Joined", {400, 100});
        row.InactivePlayerDataViewRef = &f::AddNode(*row.EntryContainer, "Waiting", {400, 100});
        row.ActivePlayerName = &f::AddLabel(*row.ActivePlayerDataViewRef, 36, tk::Color::White());
        row.InactivePlayerName = &f::AddLabel(*row.InactivePlayerDataViewRef, 36, tk::Color::White());
        row.WaitingTextRef =
            &f::AddTranslatedLabel(scene, &object, *row.EntryContainer, "Status", {300, 80}, {250, 0}, 32, tk::Color::White());
        // The row is copied into the list. It consists of pointers, so the copy refers to the same
        // nodes.
        Room->Entries.push_back(row);
      }
      Room->StartGameButton = f::AddButton(scene, &object, canvas, "Start", {300, 120}, {-200, -600}, tk::Color::White()).Util;
      Room->LeaveGameButton = f::AddButton(scene, &object, canvas, "Leave", {300, 120}, {200, -600}, tk::Color::White()).Util;
      Room->LeaveGameCenteredButton =
          f::AddButton(scene, &object, canvas, "LeaveCentered", {300, 120}, {0, -600}, tk::Color::White()).Util;
      Room->PopupBackgroundImage = &f::AddImage(f::AddNode(canvas, "Background", {900, 900}), tk::Color::White());
      Room->LoadingContainer = &f::AddNode(canvas, "Loading", {100, 100});
      Room->PrivateGameContainer = &f::AddNode(canvas, "Private", {100, 100});
      Room->InvitationalGameContainer = &f::AddNode(canvas, "Invitational", {100, 100});
      Room->TimeLeftHorizontalLayoutGroup = &f::AddNode(canvas, "TimeLeft", {100, 100});
      Room->ShareCodeHorizontalLayoutGroup = &f::AddNode(canvas, "ShareCode", {100, 100});
    });
    // One frame lets the new nodes and components settle before a test calls the view.
    Scene.Frame();
  }

  // Each shown row as "name:waiting" or "name:joined"; hidden rows are left out.
  std::vector<std::string> Rows() const {
    // Besides collecting the rows, this checks each one for consistency, so every test that calls
    // it also verifies the status texts.
    std::vector<std::string> rows;
    for (const auto& row : Room->Entries) {
      if (!row.EntryContainer->ActiveSelf()) continue;
      const bool joined = row.ActivePlayerDataViewRef->ActiveSelf();
      // Exactly one of the two parts of a row may be visible. Both or neither would leave its
      // status unclear.
      EXPECT_NE(joined, row.InactivePlayerDataViewRef->ActiveSelf());
      const std::string status = SceneNode::Of(row.WaitingTextRef->Object())->Get<tk::Label>()->Text();
      // Searching backwards from position 0 can only match at the start, so this asks whether the
      // status begins with the expected word and allows more text after it.
      EXPECT_EQ(status.rfind(TranslateUtil::Translate(joined ? "joined" : "waitingfor"), 0), 0u) << status;
      // The name is read from the "joined" label for waiting rows too, so Fill has to write it
      // there in both cases.
      rows.push_back(row.ActivePlayerName->Text() + (joined ? ":joined" : ":waiting"));
    }
    return rows;
  }
};

PlayerData Player(std::string id, std::string name) {
  PlayerData p;
  p.DatabaseID = std::move(id);
  p.FullName = std::move(name);
  return p;
}

// The order has three steps: the inviter, then those who joined, then the rest by name. Letter
// case is ignored, as a plain byte comparison would put "Bea" before "ada".
TEST(WaitingRoom, TheInviterComesFirstThenJoinedPlayersThenTheOthersByName) {
  RoomWorld world;
  auto table = table_test::DealtTable(2);
  table->State = BaseGameData::GameState::WaitingForPlayer;
  table->PlayersType = BaseGameData::GamePlayersType::Private;
  // p0 is the inviter's device; p1 is the joined "Cem".
  const std::map<std::string, std::string> mapping{{"p0", "u-host"}, {"p1", "u-cem"}};
  table->Clients[0]->ActivityState = BaseGameClient::ClientState::ActiveHuman;
  // Given in neither the expected nor alphabetical order, so the list can't come out right by
  // being left alone.
  const std::vector<PlayerData> invited{Player("u-bea", "Bea"), Player("u-ada", "ada"), Player("u-cem", "Cem"),
                                        Player("u-host", "Host")};
  // A named copy is passed, so the test can see afterwards whether Fill sorted the caller's own
  // list.
  std::vector<PlayerData> callers = invited;
  world.Room->Fill(callers, mapping, table.get(), "u-host", true);
  EXPECT_EQ(world.Rows(), (std::vector<std::string>{"Host:joined", "Cem:joined", "ada:waiting", "Bea:waiting"}));
  EXPECT_EQ(callers.front().FullName, "Bea");  // the caller's list is left as it was
  EXPECT_TRUE(world.Room->PrivateGameContainer->ActiveSelf());
  EXPECT_FALSE(world.Room->LoadingContainer->ActiveSelf());
}

// "u1" comes twice and the later name wins, which leaves two players for four rows, so the last
// two must be hidden. With no state and an empty mapping nobody counts as joined.
TEST(WaitingRoom, DuplicatesKeepTheLaterRecordAndSpareRowsHide) {
  RoomWorld world;
  world.Room->Fill(std::vector<PlayerData>{Player("u1", "Old name"), Player("u2", "Dana"), Player("u1", "New name")},
                   {}, nullptr, "u9", true);
  EXPECT_EQ(world.Rows(), (std::vector<std::string>{"Dana:waiting", "New name:waiting"}));
}

// Without a table, appearing as a user ID in the mapping is enough to be joined. Ben is mapped
// from "c7" and Ann isn't, yet Ann stays first because she is the inviter.
TEST(WaitingRoom, WithoutAStateEveryoneInTheRoomCountsAsJoined) {
  RoomWorld world;
  world.Room->Fill(std::vector<PlayerData>{Player("u1", "Ann"), Player("u2", "Ben")}, {{"c7", "u2"}}, nullptr, "u1",
                   true);
  EXPECT_EQ(world.Rows(), (std::vector<std::string>{"Ann:waiting", "Ben:joined"}));
}

// After a game, being in the room is not enough. "u3" has no client in the mapping and gets no
// row, while of the other three only "p1" asked to play again. The inviter still leads, although
// he is only waiting.
TEST(WaitingRoom, ReturningPlayersOnlyThoseStillHereAndAskingAgainAreJoined) {
  RoomWorld world;
  auto table = table_test::DealtTable(3);
  table->State = BaseGameData::GameState::WaitingForReturningPlayers;
  table->PlayersType = BaseGameData::GamePlayersType::Invitational;
  table->Clients[1]->IsPendingToPlayAgain = true;
  const std::map<std::string, std::string> mapping{{"p0", "u0"}, {"p1", "u1"}, {"p2", "u2"}};
  world.Room->Fill(std::vector<PlayerData>{Player("u0", "Zed"), Player("u1", "Yael"), Player("u2", "Xavi"),
                                           Player("u3", "Gone")},
                   mapping, table.get(), "u0", false);
  EXPECT_EQ(world.Rows(), (std::vector<std::string>{"Zed:waiting", "Yael:joined", "Xavi:waiting"}));
  EXPECT_TRUE(world.Room->InvitationalGameContainer->ActiveSelf());
  EXPECT_FALSE(world.Room->ShareCodeHorizontalLayoutGroup->ActiveSelf());
}

// Both calls go to the same room, so the second must also undo what the first one set.
TEST(WaitingRoom, HostAndGuestButtons) {
  RoomWorld world;
  world.Room->SetButtons(false, true);
  EXPECT_FALSE(world.Room->StartGameButton->Object().ActiveSelf());
  EXPECT_FALSE(world.Room->LeaveGameButton->Object().ActiveSelf());
  EXPECT_TRUE(world.Room->LeaveGameCenteredButton->Object().ActiveSelf());
  // Without the start button the background is faded to an alpha of 0.2. With it, the view shows
  // the sprite checked at the end.
  EXPECT_FLOAT_EQ(world.Room->PopupBackgroundImage->GetColor().a, 0.2f);
  world.Room->SetButtons(true, false);
  EXPECT_TRUE(world.Room->StartGameButton->Object().ActiveSelf());
  EXPECT_TRUE(world.Room->LeaveGameButton->Object().ActiveSelf());
  EXPECT_FALSE(world.Room->LeaveGameCenteredButton->Object().ActiveSelf());
  EXPECT_EQ(world.Room->PopupBackgroundImage->GetSprite()->Name, "waiting_initiator");
}

}  // namespace
