// Two game programs on one backend service, one running at a time (each with its own data folder, so
// its own device account): the friends list of the private-game screen, slide-to-delete on both sides,
// and the high-score screen. The service is the embedded one, or a mavo-cloud process.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "CloudProcess.h"
#include "ProgramGames.h"
#include "ProgramWorld.h"
#include "SharedBackend.h"
#include "SnapshotCheck.h"
#include "backend/account/DatabaseMaster.h"
#include "backend/account/LoginMaster.h"
#include "backend/competitions/PvPSingleCompetitionController.h"
#include "backend/social/SocialMaster.h"
#include "core/MavoGameSettings.h"
#include "core/PlayerData.h"
#include "core/TranslateUtil.h"
#include "core/InvariantFormat.h"
#include "core/flow/MavoFlowMaster.h"
#include "game/BaseGlobalClassFactory.h"
#include "game/BasePreGameData.h"
#include "game/MavoGameData.h"
#include "HeadlessPlayer.h"
#include "platform/engine/CivilTime.h"
#include "session/BaseMultiplayerMaster.h"
#include "session/MavoSlaveClient.h"
#include "table/view2d/MavoGameView2D.h"
#include "platform/cloud/EmbeddedClient.h"
#include "platform/cloud/RemoteClient.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/ScrollView.h"
#include "platform/toolkit/Toggle.h"
#include "ui/SceneNode.h"
#include "ui/account/SyncAccountView.h"
#include "ui/friends/MavoFriendsEntryView.h"
#include "ui/friends/MavoPrivateGameInviteFriendsView.h"
#include "ui/popups/BaseSimplePopup.h"
#include "ui/screens/MavoMenuView.h"
#include "ui/settings/MoreMenuScreens.h"
#include "ui/stats/MavoHighscoresView.h"

namespace program_testing {
namespace {

using Screen = BaseMenuView::MenuScreenName;
using MakeClient = SharedService::MakeClient;

// Until no backend request is in flight, then half a second more (answers reach the views).
void Settle(ProgramWorld& world) {
  EXPECT_TRUE(world.RunUntil([&] { return world.Game->Main.Backend.Layer->PendingOperationCount() == 0; }, 30));
  world.RunUntil([] { return false; }, 0.5);
  EXPECT_TRUE(world.RunUntil([&] { return world.Game->Main.Backend.Layer->PendingOperationCount() == 0; }, 30));
}

const PlayerData& Me(ProgramWorld& world) { return *world.Game->Main.Backend.Database->Player(); }

// The program started into the main menu, signed in, and the player named.
void SignIn(ProgramWorld& world, const std::string& name) {
  ASSERT_TRUE(world.RunUntil([&] { return world.Game->InMainMenu(); }, 10));
  ASSERT_TRUE(world.RunUntil([&] { return world.LoggedIn(); }, 60))
      << "login state " << static_cast<int>(world.Game->Main.Backend.Login->CurrentState()) << " connected "
      << world.Game->Main.Backend.Database->DatabaseConnected() << " ready " << world.Game->Main.Backend.Layer->IsReadyForFirebaseOperations << " choice " << world.Game->Main.Account.SyncAccount->PendingSyncAccountPopup << " syncing " << world.Game->Main.Backend.Database->IsSyncingPrivateData();
  if (Me(world).FullName != name) {
    world.Game->Main.Backend.Database->ModifyPlayerData(name, Me(world).ImageUrl);
    Settle(world);
  }
}

MavoPrivateGameInviteFriendsView& Picker(ProgramWorld& world) { return *world.Game->Main.Setup.Picker; }

// The names of the rows the friends list shows, in display order.
std::vector<std::string> ShownFriends(ProgramWorld& world) {
  std::vector<std::string> names;
  for (FriendsEntryView* row : Picker(world).FullEntries())
    if (row->IsOn()) names.push_back(row->CurrentFilledFriend.Name);
  return names;
}

// The private-game screen with the friends list fetched (the play-with-friends handler's fetch).
void OpenFriends(ProgramWorld& world) {
  world.Game->Main.Flow->GoToCustomPrivate();
  ASSERT_EQ(world.Game->Main.Menu.Menu->CurrentScreen, Screen::PrivateGame);
  world.Game->Main.Social.Social->GetFriendsForPrivateGameInvite(true);
  Settle(world);
}

// A device picked up again: signed in and on the friends screen.
void ResumeInFriends(ProgramWorld& world, const std::string& name) {
  world.Resume();
  SignIn(world, name);
  if (::testing::Test::HasFatalFailure()) return;
  OpenFriends(world);
}

platform::toolkit::Node& NodeOf(platform::Component& component) { return *SceneNode::Of(component.Object()); }

void ExpectScreen(ProgramWorld& world, const std::string& name) {
  world.RunUntil([] { return false; }, 1.0);  // pictures and tweens settle
  testing_support::ExpectMatchesReferenceIn("tests/apps/mavo/reference", name, world.Draw());
}

class ProgramFriends : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    if (!GetParam()) {
      Service = Embedded();
      return;
    }
    Service = std::make_unique<SharedService>();
    Service->Cloud = std::make_unique<cloud_test::CloudProcess>((Dir.Path() / "cloud.db").string());
    ASSERT_TRUE(Service->Cloud->Running()) << Service->Cloud->process->output;
  }

  testing_support::TempDir Dir{false};
  std::unique_ptr<SharedService> Service;
};

// Ann and Bob become friends through the head-to-head line; each sees the other in the friends list;
// Ann slides Bob's row open and presses delete, confirms, and Bob is gone on both sides.
TEST_P(ProgramFriends, FriendsSeeEachOtherAndARowSlidOpenAndDeletedRemovesTheFriendOnBothSides) {
  ProgramWorld bob(Service->Clients(), 21);
  SignIn(bob, "Bob");
  ASSERT_FALSE(HasFatalFailure());
  const std::string bobID = Me(bob).DatabaseID;
  bob.Stop();

  ProgramWorld ann(Service->Clients(), 11);
  SignIn(ann, "Ann");
  ASSERT_FALSE(HasFatalFailure());
  const std::string annID = Me(ann).DatabaseID;
  ann.Game->Main.Social.PvP->CreatePvPCompetition(bobID);
  Settle(ann);
  OpenFriends(ann);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(ShownFriends(ann), std::vector<std::string>{"Bob"});
  ASSERT_EQ(Picker(ann).FullEntries().size(), 1u);
  auto* row = static_cast<MavoFriendsEntryView*>(Picker(ann).FullEntries()[0]);
  EXPECT_EQ(row->UserID, bobID);
  EXPECT_EQ(row->CompetitionStateText->Text(), "0 : 0");
  if (!GetParam()) {
    ExpectScreen(ann, "friends-list");
    ann.Game->Main.Translate->SetCurrentLanguage(TranslateUtil::LanguageName::Hebrew);
    ExpectScreen(ann, "friends-list-he");
    ann.Game->Main.Translate->SetCurrentLanguage(TranslateUtil::LanguageName::English);
  }
  ann.Stop();

  ResumeInFriends(bob, "Bob");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(ShownFriends(bob), std::vector<std::string>{"Ann"});
  ASSERT_EQ(Picker(bob).FullEntries().size(), 1u);
  EXPECT_EQ(Picker(bob).FullEntries()[0]->UserID, annID);
  bob.Stop();

  // Ann slides Bob's row open and presses delete; the closed row's delete cannot be pressed.
  ResumeInFriends(ann, "Ann");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(Picker(ann).FullEntries().size(), 1u);
  row = static_cast<MavoFriendsEntryView*>(Picker(ann).FullEntries()[0]);
  EXPECT_FALSE(row->DeleteButton->IsInteractable());
  ASSERT_TRUE(ann.Pointer->Drag(NodeOf(*row), {-300, 0}));
  ann.Step();
  EXPECT_GE(row->Slider->HorizontalNormalizedPosition(), 1.0f);
  EXPECT_TRUE(row->DeleteButton->IsInteractable());
  EXPECT_FALSE(row->ToggleComponent->IsInteractable()) << "slid open, delete is the row's only control";
  ASSERT_TRUE(ann.Pointer->Tap(row->DeleteButton->GetNode()));
  ann.Step();
  BaseSimplePopup& confirm = *ann.Game->Main.Popups.BasicPopup;
  ASSERT_TRUE(confirm.IsOpen);
  EXPECT_EQ(row->Slider->HorizontalNormalizedPosition(), 0.0f) << "the row slid shut behind the prompt";
  EXPECT_FALSE(row->DeleteButton->IsInteractable());
  ASSERT_TRUE(ann.Pointer->Tap(*SceneNode::Of(*confirm.LeftBtn)));
  Settle(ann);
  Settle(ann);
  EXPECT_TRUE(ShownFriends(ann).empty());
  EXPECT_TRUE(ann.Game->Main.Social.Social->FriendsList().empty());
  ann.Stop();

  // Bob's side: the line is gone on the service, and Ann's "FriendRemoved" drops her.
  ResumeInFriends(bob, "Bob");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(ShownFriends(bob).empty());
  EXPECT_TRUE(bob.Game->Main.Social.Social->FriendsList().empty());
}

// The program's local clock at the service's time (the high-score countdown runs on it).
void SetProgramClock(ProgramWorld& world, std::int64_t epochMs) {
  world.Runner.GetManualClock().SetUtcNowTicks(platform::kUnixEpochTicks + epochMs * platform::kTicksPerMillisecond);
  world.Runner.GetManualClock().SetLocalOffsetSeconds(0);
}

const BaseGameClient& MySeat(ProgramWorld& world) {
  return *world.Shown()->ClientsByIDs.at(InfrMultiplayer::BaseMultiplayerMaster::PlayerInGameID());
}

// A single-player game that counts for the high scores, from start to its end.
void PlayHighScoreGame(ProgramWorld& world, std::int64_t& score) {
  world.Game->Main.Settings->RoundStructure = BaseGameSettings::GameRoundStructure::SingleRound;
  std::shared_ptr<BasePreGameData> request = BaseGlobalClassFactory::Instance->CreatePreGameData();
  request->PlayersType = BaseGameData::GamePlayersType::Single;
  request->CompetitionListing = std::vector<std::string>{"MavoHighScore"};
  world.Game->Main.Flow->PlayNow(request);
  ASSERT_TRUE(world.RunUntil([&] { return world.InGame() && world.Shown() && world.Shown()->State == BaseGameData::GameState::Ongoing; }, 20));
  HeadlessPlayer player(*world.Game, *world.Table, *world.Pointer);
  bool ended = false;
  for (int frame = 0; frame < 60 * 60 * 20 && !ended; ++frame) {
    ended = world.Shown() && world.Shown()->State == BaseGameData::GameState::Ended;
    player.Act();
    world.Step();
  }
  ASSERT_TRUE(ended);
  score = MySeat(world).EndOfGameScore;
  Settle(world);
}

MavoHighscoresView& Highscores(ProgramWorld& world) { return *world.Game->Main.Menu.More->Highscores.View; }

// The shown rows of one tab (0 daily, 1 weekly, 2 all-time): "name points".
std::vector<std::string> ShownRows(ProgramWorld& world, int tab) {
  std::vector<std::string> rows;
  for (MavoHighscoreEntryView* row : Highscores(world).Rows(tab))
    if (row->NameText && NodeOf(*row).ActiveInHierarchy() && row->NameText->GetNode().ActiveInHierarchy())
      rows.push_back(row->NameText->Text() + " " + row->PointsText->Text());
  return rows;
}

// A score posted after a single-player game is in the daily and weekly tables of the high-score
// screen; past the day's end the next listing opens a new daily phase whose table is empty, while the
// weekly one keeps the score.
TEST(ProgramHighScores, AGamesScoreIsListedInItsPhaseAndLeavesTheDailyTableAtTheDaysEnd) {
  std::unique_ptr<SharedService> service = Embedded();
  // Ten minutes before the end of a Monday (UTC); the service's weeks begin on Mondays, so the week
  // goes on past midnight.
  service->NowMs = 1'767'657'600'000 - 10 * 60 * 1000;  // 2026-01-06 00:00 UTC, a Tuesday
  ProgramWorld ann(service->Clients(), 11);
  SetProgramClock(ann, service->NowMs);
  SignIn(ann, "Ann");
  ASSERT_FALSE(HasFatalFailure());
  Settle(ann);
  const std::int64_t dailyLeft = Highscores(ann).DailyHighscoreTimeLeftSecondsProp();
  EXPECT_GT(dailyLeft, 0);
  EXPECT_LE(dailyLeft, 10 * 60) << "the listing after the login gave the screen the day's end";

  std::int64_t score = -1;
  PlayHighScoreGame(ann, score);
  ASSERT_FALSE(HasFatalFailure());
  BackToMenuFromGameOver(ann);
  ASSERT_FALSE(HasFatalFailure());

  // The profile strip's score opens the screen with fresh tables.
  ASSERT_TRUE(ann.Pointer->Tap("Menu/ProfileStrip/PlayerData/ScoreBox"));
  Settle(ann);
  EXPECT_EQ(ann.Game->Main.Menu.Menu->CurrentScreen, Screen::Highscores);
  const std::string line = "Ann " + InvariantFormat::GroupedNumber(score);
  EXPECT_EQ(ShownRows(ann, 0), std::vector<std::string>{line});
  EXPECT_EQ(ShownRows(ann, 1), std::vector<std::string>{line});
  ExpectScreen(ann, "highscores");
  ann.Game->Main.Translate->SetCurrentLanguage(TranslateUtil::LanguageName::Hebrew);
  ExpectScreen(ann, "highscores-he");
  ann.Game->Main.Translate->SetCurrentLanguage(TranslateUtil::LanguageName::English);

  // Midnight passes on both clocks: the countdown ends at 0, and the next listing (the next login's)
  // starts a new day.
  service->NowMs += 11 * 60 * 1000;
  SetProgramClock(ann, service->NowMs);
  ann.RunUntil([] { return false; }, 1.0);
  EXPECT_EQ(Highscores(ann).DailyHighscoreTimeLeftSecondsProp(), 0);
  ann.Game->Main.Flow->DatabaseConnected();
  Settle(ann);
  EXPECT_GT(Highscores(ann).DailyHighscoreTimeLeftSecondsProp(), 23 * 3600);
  ASSERT_TRUE(ann.Pointer->Tap("Menu/ProfileStrip/PlayerData/ScoreBox"));
  Settle(ann);
  EXPECT_TRUE(ShownRows(ann, 0).empty());
  EXPECT_EQ(ShownRows(ann, 1), std::vector<std::string>{line});
}

INSTANTIATE_TEST_SUITE_P(Service, ProgramFriends, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("MavoCloud") : std::string("Embedded"); });

}  // namespace
}  // namespace program_testing
