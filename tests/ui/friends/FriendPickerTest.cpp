// The private-game picker of the menu scene: the invitation limit dims the other rows, the counter,
// the head-to-head scores on each row, the loading and no-friends states, and when scores are asked for.
#include <gtest/gtest.h>

#include "SetupWorld.h"
#include "core/PlayerData.h"
#include "platform/toolkit/CanvasGroup.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Toggle.h"
#include "ui/friends/MavoFriendsEntryView.h"
#include "ui/friends/MavoPrivateGameInviteFriendsView.h"
#include "ui/friends/MavoPvPCompetitionView.h"
#include "ui/widgets/ButtonUtil.h"

namespace {

namespace tk = platform::toolkit;
using setup_testing::SetupWorld;
using Screen = BaseMenuView::MenuScreenName;

// Drives the invitation picker inside a complete menu world and reads the results from its rows.
// Fill hands over a friend list and runs frames, Toggle taps a row's checkbox as a player would,
// and Row gives access to what that row shows. The shared counter records how often the screen
// asks for fresh scores. The picker is already shown when a test body starts, so tests about
// visibility switch screens themselves.
struct Picker : ::testing::Test {
  SetupWorld world;
  // Refers into world, which therefore has to be declared first.
  MavoPrivateGameInviteFriendsView& picker = *world.Setup.Picker;
  int refreshes = 0;

  // Subscribes before the picker is shown, so a request made while it opens would be counted too.
  Picker() {
    world.Setup.PvP->ERefreshRequested.Subscribe([this] { ++refreshes; });
    world.Show(Screen::PrivateGame);
  }
  void Fill(std::vector<FriendStatus> friends) {
    picker.Fill(friends, false);
    world.Frame();
    world.Frame();
  }
  // One friend more than the limit of three, so that a row is left to be blocked.
  std::vector<FriendStatus> Four() {
    return {SetupWorld::Friend("Ben", "u-ben"), SetupWorld::Friend("Carl", "u-carl"),
            SetupWorld::Friend("Eve", "u-eve"), SetupWorld::Friend("Fay", "u-fay")};
  }
  // Casting to a reference throws on a row of another type instead of yielding a null pointer.
  MavoFriendsEntryView& Row(int i) { return dynamic_cast<MavoFriendsEntryView&>(*picker.FullEntries()[i]); }
  // A failed ASSERT leaves only this helper; the calling test runs on with the row unchanged.
  void Toggle(int i) {
    ASSERT_TRUE(world.Driver.Tap(Row(i).ToggleComponent->GetNode()));
    world.Frame();
  }
};

TEST_F(Picker, TheLimitDimsAndBlocksTheOtherRows) {
  Fill(Four());
  EXPECT_EQ(picker.SelectedCounterText->Text(), "0/3 selected");
  EXPECT_FALSE(picker.PlayButton->isInteractable());
  Toggle(0);
  Toggle(1);
  EXPECT_EQ(picker.SelectedCounterText->Text(), "2/3 selected");
  EXPECT_TRUE(picker.PlayButton->isInteractable());
  // Two of three are chosen, so an unchosen row must still be bright; dimming starts only at the
  // limit.
  EXPECT_EQ(Row(3).CanvasGroupRef->Alpha(), 1);
  Toggle(2);
  EXPECT_EQ(Row(3).CanvasGroupRef->Alpha(), 0.5f);
  EXPECT_FALSE(Row(3).CanvasGroupRef->Interactable());
  // Taps through the driver and not through Toggle, which would fail the test if the tap on the
  // blocked row did not land.
  world.Driver.Tap(Row(3).ToggleComponent->GetNode());
  world.Frame();
  EXPECT_FALSE(Row(3).ToggleComponent->IsOn()) << "a blocked row cannot be chosen";
  EXPECT_EQ(Row(0).CanvasGroupRef->Alpha(), 1) << "chosen rows stay bright";
  // Giving up one choice drops the count to two, which must release the blocked row at once.
  Toggle(1);
  EXPECT_EQ(Row(3).CanvasGroupRef->Alpha(), 1);
  EXPECT_TRUE(Row(3).CanvasGroupRef->Interactable());
  EXPECT_TRUE(Row(0).EntrySelected->ActiveSelf());
  EXPECT_FALSE(Row(1).EntrySelected->ActiveSelf());

  // Showing the picker again starts with nothing chosen.
  world.Show(Screen::MainMenu);
  world.Show(Screen::PrivateGame);
  EXPECT_FALSE(picker.PlayButton->isInteractable());
  EXPECT_TRUE(picker.GetSelectedFriends().empty());
}

TEST_F(Picker, RowsShowTheHeadToHeadScoresOpponentFirst) {
  // Set before Fill, so the rows can use these held lines at once. The second line belongs to no
  // listed friend and must not show up on a row.
  picker.HeldPvPCompetitionDatas = [] { return std::vector<PvPCompetitionData>{{.OpponentID = "u-eve", .MyScore = 7, .OpponentScore = 5}, {.OpponentID = "u-none", .MyScore = 1, .OpponentScore = 1}}; };
  Fill(Four());
  EXPECT_EQ(Row(0).CompetitionStateText->Text(), "0 : 0") << "no line yet";
  // The opponent's 5 comes before the player's own 7, the reverse of the field order in the data.
  EXPECT_EQ(Row(2).CompetitionStateText->Text(), "5 : 7");
  EXPECT_EQ(refreshes, 1) << "fresh lines were asked for";

  world.Setup.PvP->FillPvPCompetitionData({{.OpponentID = "u-ben", .MyScore = 2, .OpponentScore = 9}});
  world.Frame();
  EXPECT_EQ(Row(0).CompetitionStateText->Text(), "9 : 2");
  // The new list has no line for Eve, so her old 5 : 7 must not survive; lists are replaced, not
  // merged.
  EXPECT_EQ(Row(2).CompetitionStateText->Text(), "0 : 0") << "fresh lines replace the held ones";
  EXPECT_TRUE(picker.FriendsToInviteContainer->ActiveSelf());
}

TEST_F(Picker, AnEmptyListEndsInNoFriendsWithoutAskingForScores) {
  Fill({});
  EXPECT_TRUE(picker.NoFriendsToInviteContainer->ActiveSelf());
  EXPECT_FALSE(picker.LoadingFriendsContainer->ActiveSelf());
  EXPECT_FALSE(picker.FriendsToInviteContainer->ActiveSelf());
  EXPECT_EQ(refreshes, 0);
  // Rows may remain in the picker with an empty list, but none may stay active.
  for (const FriendsEntryView* row : picker.Entries()) EXPECT_FALSE(row->Object().ActiveSelf());
}

TEST_F(Picker, APlayerRecordChangeAsksForScoresOnlyWhileThePickerIsShown) {
  Fill(Four());
  const int before = refreshes;
  world.Setup.PvP->UpdatePlayerData(menu_testing::MenuWorld::Player(), nullptr, false);
  EXPECT_EQ(refreshes, before + 1);
  world.Show(Screen::MainMenu);
  // The same update with the main menu shown must leave the counter at before + 1.
  world.Setup.PvP->UpdatePlayerData(menu_testing::MenuWorld::Player(), nullptr, false);
  EXPECT_EQ(refreshes, before + 1);
}

TEST_F(Picker, FriendNamesAreShownAsTheyAreNeverAsMarkup) {
  Fill({SetupWorld::Friend("<color=#f00>Ben", "u-ben"),
        SetupWorld::Friend("Old", "u-old", FriendsOnlineStatus::IncompatibleVersion)});
  EXPECT_EQ(Row(0).FriendNameText->Text(), "<color=#f00>Ben");
  // With rich text off, the tag in the name is printed as typed and cannot colour the label.
  EXPECT_FALSE(Row(0).FriendNameText->RichText());
  EXPECT_EQ(Row(1).FriendNameText->GetColor(), tk::Color::FromBytes(150, 150, 150));
  EXPECT_EQ(Row(0).FriendNameText->GetColor(), tk::Color::FromBytes(51, 51, 51));
}

}  // namespace
