// The framework's friends list over rows made by a small in-test template: the row pool, online
// order, search, select all and none, the counter, slide to delete, and the selection across fills.
#include <gtest/gtest.h>

#include "MenuWorld.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/InputField.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Toggle.h"
#include "ui/SceneNode.h"
#include "ui/friends/FriendsEntryView.h"
#include "ui/friends/MavoAppInviteFriendsView.h"

namespace {

namespace tk = platform::toolkit;

// The status defaults to Offline, so a test names one only where the online state matters.
FriendStatus Friend(std::string name, std::string id, FriendsOnlineStatus status = FriendsOnlineStatus::Offline) {
  FriendStatus f;
  f.Name = std::move(name);
  f.ID = std::move(id);
  f.Status = status;
  return f;
}

// The pointers stay null until Build has run, so a test calls Build before it touches the list.
// The scene is made there and not in SetUp because each test picks its own row kind and pool size.
struct FriendsList : ::testing::Test {
  menu_testing::MenuWorld world;
  MavoAppInviteFriendsView* list = nullptr;
  tk::Node* selectAll = nullptr;
  tk::Node* selectNone = nullptr;
  // Ids in the order the list's two events raised them; an exact comparison therefore also catches
  // an event raised twice.
  std::vector<std::string> clicked;
  std::vector<std::string> removed;

  // Wires the view by hand, runs Init once every reference is set, then steps one frame. The rows
  // exist when it returns: Build(true, 3) leaves three entries before any Fill.
  void Build(bool toggles, int maxFriends) {
    world.Scene().Build([&] {
      tk::Node& root = world.Canvas->CreateChild("Friends");
      auto& object = SceneNode::Create(world.Scene(), nullptr, root);
      list = &object.AddComponent<MavoAppInviteFriendsView>();
      list->HasToggleEntries = toggles;
      list->MaxFriends = maxFriends;
      list->FriendsEntriesContainer = &root.CreateChild("Rows");
      // Both names point at one node, so hiding the list's container also takes the rows off the
      // screen. A row's own ActiveSelf flag is separate from that, which is why the tests check
      // rows and containers apart.
      list->FriendsToInviteContainer = list->FriendsEntriesContainer;
      list->NoFriendsToInviteContainer = &root.CreateChild("None");
      list->LoadingFriendsContainer = &root.CreateChild("Loading");
      selectAll = &root.CreateChild("SelectAll");
      selectNone = &root.CreateChild("SelectNone");
      list->SelectAllButton = selectAll;
      list->SelectNoneButton = selectNone;
      list->SearchInputField = &root.CreateChild("Search").Add<tk::InputField>();
      list->SelectedCounterText = &root.CreateChild("Counter").Add<tk::Label>();
      // Stands in for a row prefab. It reads the list member when it is called, not when it is
      // assigned, and hangs each new row under the list's own scene object.
      list->FriendEntryTemplate = [this](AppInviteFriendsView&, tk::Node& container) -> FriendsEntryView& {
        tk::Node& row = container.CreateChild("Row");
        auto& entry = SceneNode::Create(world.Scene(), &list->Object(), row).AddComponent<FriendsEntryView>();
        entry.ToggleComponent = &row.Add<tk::Toggle>();
        entry.ButtonComponent = &row.Add<tk::Button>();
        entry.DeleteButton = &row.CreateChild("Delete").Add<tk::Button>();
        entry.FriendNameText = &row.CreateChild("Name").Add<tk::Label>();
        return entry;
      };
    });
    // A second scene build, so that Init finds the containers, buttons, labels and row template
    // already assigned.
    world.Scene().Build([&] { list->Init(); });
    list->EFriendClicked.Subscribe([this](const std::string& id) { clicked.push_back(id); });
    list->ERemoveFriendClicked.Subscribe([this](const FriendStatus& f) { removed.push_back(f.ID); });
    world.Frame();
  }
  // Goes through the filled rows in the list's own order and keeps those whose own flag is on, so
  // rows hidden by a search drop out without changing the order of the rest.
  std::vector<std::string> Shown() const {
    std::vector<std::string> names;
    for (const FriendsEntryView* row : list->FullEntries())
      if (row->Object().ActiveSelf()) names.push_back(row->CurrentFilledFriend.Name);
    return names;
  }
  // Display order: the rows' places among their siblings.
  std::vector<std::string> OnScreen() const {
    // The outer loop runs over the container's children, so sibling order alone decides the
    // result; the inner loop only finds which filled row a node belongs to. Hidden rows count too,
    // and a child with no filled row adds nothing.
    std::vector<std::string> names;
    for (const auto& child : list->FriendsEntriesContainer->Children())
      for (const FriendsEntryView* row : list->FullEntries())
        if (SceneNode::Of(row->Object()) == child.get()) names.push_back(row->CurrentFilledFriend.Name);
    return names;
  }
};

// With a pool of three, five friends fill the rows with the first three, and D and E are dropped
// rather than given new rows.
TEST_F(FriendsList, OnlyThePoolsRowsAreFilledAndEmptyShowsNoFriends) {
  Build(true, 3);
  ASSERT_EQ(list->Entries().size(), 3u);
  for (const FriendsEntryView* row : list->Entries()) EXPECT_FALSE(row->Object().ActiveSelf()) << "rows start hidden";
  list->Fill({Friend("A", "1"), Friend("B", "2"), Friend("C", "3"), Friend("D", "4"), Friend("E", "5")}, false);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "B", "C"}));
  // An empty fill has to hide the rows the previous fill left on. The check further down goes over
  // the whole pool, because a loop over the filled rows could pass simply by having nothing to
  // visit.
  list->Fill({}, false);
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(list->NoFriendsToInviteContainer->ActiveSelf());
  EXPECT_FALSE(list->FriendsToInviteContainer->ActiveSelf());
  for (const FriendsEntryView* row : list->Entries()) EXPECT_FALSE(row->Object().ActiveSelf());
}

// The groups come out as lobby, room, offline, then incompatible version. Off1 and Off2 share a
// state and keep the order they were given in, which an unstable sort would not promise.
TEST_F(FriendsList, RowsFollowTheOnlineStateStably) {
  Build(true, 10);
  list->Fill({Friend("Old", "1", FriendsOnlineStatus::IncompatibleVersion), Friend("Off1", "2"),
              Friend("Room", "3", FriendsOnlineStatus::InRoom), Friend("Off2", "4"),
              Friend("Lobby", "5", FriendsOnlineStatus::InLobby)},
             false);
  EXPECT_EQ(OnScreen(), (std::vector<std::string>{"Lobby", "Room", "Off1", "Off2", "Old"}));
  // The row is found by its id, 4, and moves up a group. It lands behind Lobby, which was in that
  // group already, and the others keep their relative order.
  list->UpdateOneFriend(Friend("Off2", "4", FriendsOnlineStatus::InLobby));
  EXPECT_EQ(OnScreen(), (std::vector<std::string>{"Lobby", "Off2", "Room", "Off1", "Old"}));
  list->UpdateOneFriend(Friend("Nobody", "99", FriendsOnlineStatus::InLobby));  // not listed: nothing
  EXPECT_EQ(OnScreen().size(), 5u);
}

TEST_F(FriendsList, SearchMatchesNamesWhateverTheirCase) {
  Build(true, 10);
  list->Fill({Friend("Dan", "1"), Friend("ANNA", "2"), Friend("Bob", "3"), Friend("אנה", "4")}, false);
  const struct {
    const char* typed;
    std::vector<std::string> shown;
  } searches[] = {{"an", {"Dan", "ANNA"}}, {"AN", {"Dan", "ANNA"}}, {"אנ", {"אנה"}}, {"", {"Dan", "ANNA", "Bob", "אנה"}}};
  // The typed text matches anywhere in a name, not just at its start: "an" finds Dan as well as
  // ANNA. The Hebrew case shows that letters of more than one byte match too.
  for (const auto& search : searches) {
    list->SearchInputField->SetText(search.typed);
    // Called by hand with the same text the field holds, so the filter runs with the field and the
    // argument in agreement.
    list->SearchFieldUpdated(search.typed);
    EXPECT_EQ(Shown(), search.shown) << search.typed;
  }
  // A later fill applies the search again; the first fill cleared it.
  list->SearchInputField->SetTextWithoutNotify("bo");
  // The text was set without a notification, so only this fill can have applied it: "bo" keeps Bob
  // and hides Dan.
  list->Fill({Friend("Dan", "1"), Friend("Bob", "3")}, false);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Bob"});
}

// Drives the selection from both sides, by single toggles and by the two buttons, and checks that
// the counter, the visible button and the selected friends stay in step.
TEST_F(FriendsList, SelectingEveryRowSwitchesToSelectNone) {
  Build(true, 10);
  list->Fill({Friend("A", "1"), Friend("B", "2"), Friend("C", "3")}, false);
  EXPECT_EQ(list->SelectedCounterText->Text(), "0 selected");
  EXPECT_TRUE(selectAll->ActiveSelf());
  // The check comes before each tap, so it sees 0, 1 and 2 rows chosen; Select None may appear
  // only after the third.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(selectNone->ActiveSelf()) << i;
    list->FullEntries()[i]->ToggleComponent->SetIsOn(true);  // as a tap would
  }
  EXPECT_TRUE(selectNone->ActiveSelf());
  EXPECT_FALSE(selectAll->ActiveSelf());
  EXPECT_EQ(list->SelectedCounterText->Text(), "3 selected");

  list->SelectNone();
  EXPECT_TRUE(list->GetSelectedFriends().empty());
  list->SelectAll();
  EXPECT_EQ(list->GetSelectedFriends().size(), 3u);
  // Marks and toggles agree after the buttons set the toggles from code.
  list->FullEntries()[1]->ToggleComponent->SetIsOn(false);
  // SelectAll chose three and B was then switched off by its toggle, leaving two. The count would
  // be wrong if setting toggles from code left the rows' own marks behind.
  EXPECT_EQ(list->SelectedCounterText->Text(), "2 selected");
  for (const FriendsEntryView* row : list->FullEntries()) EXPECT_EQ(row->IsSelected(), row->ToggleComponent->IsOn());

  // A later fill keeps the choice; the friends list comes again.
  list->Fill({Friend("A", "1"), Friend("B", "2"), Friend("C", "3")}, false);
  // The fill brings new FriendStatus values with the same ids. A and C stay chosen and B stays
  // off, so the result is neither zero nor three.
  EXPECT_EQ(list->GetSelectedFriends().size(), 2u);
}

TEST_F(FriendsList, ButtonRowsPickAFriendAndASlidOpenRowOnlyDeletes) {
  Build(false, 10);
  list->Fill({Friend("A", "u-a"), Friend("B", "u-b")}, false);
  FriendsEntryView& row = *list->FullEntries()[1];
  // Invoke runs the click handlers directly, without a pointer event, so whether a tap could reach
  // the button is checked separately through Interactable.
  row.ButtonComponent->OnClick().Invoke();
  EXPECT_EQ(clicked, std::vector<std::string>{"u-b"});
  // The x value tells how far the row is slid. At 1 only the delete button takes input; at 0.4,
  // further down, the row is back to normal, so the switch lies above 0.4 and no higher than 1.
  row.SlideOnValueChanged({1, 0});
  EXPECT_FALSE(row.ButtonComponent->Interactable());
  EXPECT_FALSE(row.ToggleComponent->Interactable());
  EXPECT_TRUE(row.DeleteButton->Interactable());
  row.DeleteButton->OnClick().Invoke();
  EXPECT_EQ(removed, std::vector<std::string>{"u-b"});
  row.SlideOnValueChanged({0.4f, 0});
  EXPECT_TRUE(row.ButtonComponent->Interactable());
  EXPECT_FALSE(row.DeleteButton->Interactable());
}

}  // namespace
