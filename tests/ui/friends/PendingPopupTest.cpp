// The pending-invitation popup's pages: which dots, arrows and buttons show for an invitation among
// several, a lone one and an invitational game.
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "ui/friends/MavoPendingPrivateGamesPopupView.h"
#include "ui/friends/PendingPopupPrefab.h"

namespace ui_testing {
namespace {

// Builds a whole popup in its constructor, so every instance starts from the builder's state and
// nothing shown for one invitation carries over to another instance.
struct PopupScene : UITestScene {
  PendingPopupParts Parts;
  PopupScene() {
    Scene().Build([this] { Parts = BuildPendingPrivateGamesPopup(Scene(), Stage); });
  }
  MavoPendingPrivateGamesPopupView& View() { return *Parts.View; }
  // Counts the plain dots only. The highlighted dot is a separate node, so three pages show two
  // plain dots and the highlighted one.
  int PlainDotsShown() {
    int shown = 0;
    for (const platform::toolkit::Node* dot : View().CircleIndicators) shown += dot->ActiveSelf() ? 1 : 0;
    return shown;
  }
};

// The current page counts from zero: "second of three" is page 1. Dots and arrows appear only when
// there is more than one page, and the kind of game decides which button container shows.
TEST(PendingPopupPages, DotsArrowsAndButtonsFollowThePageAndTheKindOfGame) {
  struct Case {
    const char* name;
    bool invitational;
    int current, count;
    int plainDots;
    bool highlighted, arrows;
  };
  const Case cases[] = {
      {"second of three", false, 1, 3, 2, true, true},
      {"last of four", false, 3, 4, 3, true, true},
      {"a lone invitation", false, 0, 1, 0, false, false},
      {"an invitational game", true, 0, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PopupScene s;
    MavoPendingPrivateGamesPopupView& view = s.View();
    // Loading comes first so that the containers are seen to swap when the data arrives, instead
    // of merely starting out right.
    view.SetLoading();
    EXPECT_TRUE(view.LoadingContainer->ActiveSelf());
    EXPECT_FALSE(view.GameDataContainer->ActiveSelf());
    PlayerData inviter;
    inviter.DatabaseID = "inviter";
    inviter.FullName = "Noa";
    // The overload for an invitational game takes no page numbers, so that case's zeros are never
    // passed on.
    if (c.invitational) view.SetGameData(InvitationalGame{"room", "123456", 0, 2, inviter});
    else view.SetGameData(PrivateGameInvitation{"room", "inviter", {inviter}, 0, 2}, c.current, c.count);
    EXPECT_FALSE(view.LoadingContainer->ActiveSelf());
    EXPECT_TRUE(view.GameDataContainer->ActiveSelf());
    EXPECT_EQ(view.PrivateGameButtonsContainer->ActiveSelf(), !c.invitational);
    EXPECT_EQ(view.InvitationalGameButtonsContainer->ActiveSelf(), c.invitational);
    EXPECT_EQ(s.PlainDotsShown(), c.plainDots);
    EXPECT_EQ(view.CurrentGameCircleIndicator->ActiveSelf(), c.highlighted);
    // The highlighted dot shares its siblings' order with the plain ones: for the last of four it
    // has index 3, after three plain dots.
    if (c.highlighted) EXPECT_EQ(view.CurrentGameCircleIndicator->SiblingIndex(), c.current) << "in the place of its page";
    EXPECT_EQ(view.LeftArrowButton->ActiveSelf(), c.arrows);
    EXPECT_EQ(view.RightArrowButton->ActiveSelf(), c.arrows);
  }
}

TEST(PendingPopupPages, AnInvitationWithoutItsInviterLeavesTheInviterShownBefore) {
  PopupScene s;
  PlayerData first;
  first.DatabaseID = "a";
  first.FullName = "Noa";
  s.View().SetGameData(PrivateGameInvitation{"r1", "a", {first}, 0, 2}, 0, 1);
  // A copy, so the later comparison is with the old text and not with whatever the label holds by
  // then.
  const std::string shown = s.View().PlayerName->Text();
  EXPECT_EQ(shown, "Noa");
  PlayerData other;
  other.DatabaseID = "c";
  other.FullName = "Someone";
  // The inviter's id is "b" but the only player sent is "c", so the lookup finds nobody. The name
  // must stay Noa, not turn into the unrelated player's.
  s.View().SetGameData(PrivateGameInvitation{"r2", "b", {other}, 0, 2}, 0, 1);
  EXPECT_EQ(s.View().PlayerName->Text(), shown);
}

}  // namespace
}  // namespace ui_testing
