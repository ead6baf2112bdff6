// Private and invitational games on one device, over the embedded backend: the set-up screen's start
// registers the invitation, an unaffordable one is refused, a wrong room code is answered, and the
// pending-invitation popup as the player sees it.
#include <gtest/gtest.h>

#include "ProgramWorld.h"
#include "SnapshotCheck.h"
#include "backend/account/DatabaseMaster.h"
#include "backend/social/SocialMaster.h"
#include "core/MavoGameSettings.h"
#include "core/MavoLocalStorage.h"
#include "core/TranslateUtil.h"
#include "core/NonHumanPlayerInfoGenerator.h"
#include "core/flow/MavoFlowMaster.h"
#include "game/BasePreGameData.h"
#include "platform/toolkit/Button.h"
#include "ui/friends/MavoPendingPrivateGamesPopupView.h"
#include "ui/UIFactory.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/MavoToastNotification.h"
#include "platform/toolkit/Label.h"
#include "ui/setup/MavoCustomGameViewInvitational.h"
#include "ui/setup/MavoCustomGameViewPrivate.h"

namespace program_testing {
namespace {

bool PopupOpen(const std::string& titleKey) {
  for (const auto& open : BasePopupManager::Instance->OpenPopups())
    if (open.Data && open.Data->TitleKey == titleKey) return true;
  return false;
}

bool ViewOpen(const BasePopupView* view) {
  for (const auto& open : BasePopupManager::Instance->OpenPopups())
    if (open.View == view && !open.Data) return true;
  return false;
}

struct InMenu {
  ProgramWorld world;
  MainScene& m = world.Game->Main;
  InMenu() {
    EXPECT_TRUE(world.RunUntil([&] { return world.Game->InMainMenu() && world.LoggedIn(); }, 30));
  }
};

// A room set up from the private or the invitational screen arms the invitation's fail-safe until the
// backend has registered it. A registered invitational game stops it; a private game inviting no known
// player is refused by the backend, so the fail-safe brings the player back to the menu; a game the
// player cannot afford is refused before anything is registered, and the refusal stops the fail-safe.
TEST(RoomSetUp, TheInvitationFailSafeEndsWithTheRegistrationItsTimeOrARefusal) {
  enum class Outcome { Registered, FailSafe, Refused };
  struct Case {
    const char* name;
    bool privateGame;
    std::int32_t gameValueIndex;  // of 2000 starting coins: 100 is affordable, 100000 is not
    Outcome outcome;
  };
  for (const Case& c : {Case{"invitational", false, 0, Outcome::Registered}, Case{"private, unknown invitee", true, 0, Outcome::FailSafe},
                        Case{"invitational, too expensive", false, 9, Outcome::Refused}}) {
    SCOPED_TRACE(c.name);
    InMenu f;
    f.m.Settings->SetPrivateGameValueIndex(c.gameValueIndex);
    if (c.privateGame) f.m.Social.Social->PlayWithSelectedFriends({"nobody-by-this-id"});
    else if (c.outcome != Outcome::Refused) f.m.Setup.Invitational->PlayInvitationalGameClicked();
    else {
      // The card game's screens list the competitions, whose check replaces the coins': the framework's
      // plain request is the one that coins decide.
      std::shared_ptr<BasePreGameData> request = f.m.Setup.Invitational->CreateInvitationalPreGameData();
      request->CompetitionListing.reset();
      f.m.Flow->CreateEmptyGame(request);
    }
    MavoFlowMaster& flow = *f.m.Flow;
    const bool started = c.outcome != Outcome::Refused;
    EXPECT_EQ(flow.State() == BaseFlowMaster::FlowState::Game, started);
    EXPECT_EQ(flow.IsInvoking(BaseFlowMaster::kFailSafeInvitationUnsuccessful), started) << "armed by the start, stopped by a refusal";
    if (started) {
      const std::shared_ptr<BasePreGameData> saved = f.m.Storage->SavedPreGameData();
      ASSERT_TRUE(saved);
      EXPECT_EQ(saved->PlayersType, c.privateGame ? BaseGameData::GamePlayersType::Private : BaseGameData::GamePlayersType::Invitational);
    }
    if (c.outcome == Outcome::Registered) {
      ASSERT_TRUE(f.world.RunUntil([&] { return f.m.Social.Social->CurrentInvitationalRoomCode().has_value(); }, 20));
    }
    if (c.outcome == Outcome::FailSafe) {
      ASSERT_TRUE(f.world.RunUntil([&] { return PopupOpen("connectivityissue"); }, f.m.Settings->FailSafeMenuReturnTime + 5));
      EXPECT_EQ(f.m.Social.Social->CurrentInvitation, nullptr);
      EXPECT_EQ(flow.State(), BaseFlowMaster::FlowState::Menu);
    }
    if (c.outcome == Outcome::Refused) {
      EXPECT_EQ(flow.State(), BaseFlowMaster::FlowState::Menu);
    }
    EXPECT_FALSE(flow.IsInvoking(BaseFlowMaster::kFailSafeInvitationUnsuccessful));
  }
}

TEST(InvitationalGameJoin, AWrongRoomCodeIsAnsweredAndTheLoadingPopupNeverOpens) {
  InMenu f;
  f.m.Setup.Invitational->JoinInvitationalGameClicked("000001");
  ASSERT_TRUE(f.world.RunUntil([&] { return PopupOpen("roomcode"); }, 20));
  f.world.RunUntil([] { return false; }, 2 * f.m.Social.Social->ShowPendingInvitationalGamePopupDelay);
  EXPECT_FALSE(ViewOpen(f.m.PendingPopup.View));
  EXPECT_FALSE(f.m.Social.Social->CurrentInvitationalGame);
  EXPECT_EQ(f.m.Flow->State(), BaseFlowMaster::FlowState::Menu);
}

TEST(PendingInvitationPopup, TheSecondOfThreeInvitationsInEnglishAndHebrew) {
  InMenu f;
  MavoPendingPrivateGamesPopupView& popup = *f.m.PendingPopup.View;
  PlayerData inviter;
  inviter.DatabaseID = "inviter";
  inviter.FullName = "Noa Levi";
  inviter.ImageUrl = f.m.Names->FemaleAvatarURLs[1];
  inviter.XP = 3500;
  PlayerData me;
  me.DatabaseID = "me";
  me.FullName = "Me";
  const PrivateGameInvitation invitation{"room", "inviter", {me, inviter}, 0, 2};
  BasePopupManager::Instance->ShowPopup(popup, false);
  popup.SetGameData(invitation, 1, 3);
  f.world.RunUntil([] { return false; }, 1.0);
  testing_support::ExpectMatchesReferenceIn("tests/apps/mavo/reference", "pending-invitation", f.world.Draw());

  f.m.Translate->SetCurrentLanguage(TranslateUtil::LanguageName::Hebrew);
  popup.SetGameData(invitation, 1, 3);
  f.world.RunUntil([] { return false; }, 1.0);
  testing_support::ExpectMatchesReferenceIn("tests/apps/mavo/reference", "pending-invitation-hebrew", f.world.Draw());
  f.m.Translate->SetCurrentLanguage(TranslateUtil::LanguageName::English);
}

TEST(PendingInvitationPopup, TheLastInvitationGoneClosesTheOpenPopupWithAToastAndLeavesAClosedOneAlone) {
  InMenu f;
  MavoPendingPrivateGamesPopupView& popup = *f.m.PendingPopup.View;
  const std::string toast = TranslateUtil::Translate("thatinvitationisnolongeravailable");
  auto toastShown = [&] { return ui_factory::LabelOf(*f.m.Popups.Toast->NotificationText).Text() == toast; };
  popup.PrivateGameInviteNotificationCountUpdated(0);
  f.world.Step();
  EXPECT_FALSE(toastShown()) << "closed: nothing to say";
  BasePopupManager::Instance->ShowPopup(popup, false);
  popup.PrivateGameInviteNotificationCountUpdated(2);
  EXPECT_TRUE(ViewOpen(&popup));
  popup.PrivateGameInviteNotificationCountUpdated(0);
  f.world.Step();
  EXPECT_FALSE(ViewOpen(&popup));
  EXPECT_TRUE(toastShown());
}

}  // namespace
}  // namespace program_testing
