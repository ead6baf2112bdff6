#include <gtest/gtest.h>

#include "HeadlessPlayer.h"
#include "ProgramGames.h"
#include "ProgramWorld.h"
#include "backend/account/DatabaseMaster.h"
#include "SnapshotCheck.h"
#include "core/MavoGameSettings.h"
#include "core/MavoLocalStorage.h"
#include "core/flow/MavoFlowMaster.h"
#include "game/MavoGameData.h"
#include "game/BaseGlobalClassFactory.h"
#include "game/MavoGameClient.h"
#include "game/BasePreGameData.h"
#include "platform/ads/MobileAds.h"
#include "platform/engine/Engine.h"
#include "game/MavoGameDataManipulator.h"
#include "game/MavoMovesData.h"
#include "platform/toolkit/Node.h"
#include "session/MavoSlaveClient.h"
#include "table/tween/PeltoTweener.h"
#include "platform/toolkit/Label.h"
#include "table/view2d/MavoGameSeatView.h"
#include "table/view2d/MavoGameView2D.h"
#include "table/view3d/MavoGameView3D.h"
#include "table/view3d/ScoreToWinnerParticles.h"
#include "platform/scene3d/ParticleEffect.h"
#include "ui/screens/MavoMenuView.h"
#include "game/Card.h"
#include "table/results/MavoEndGameEntryView.h"
#include "table/results/MavoGameOverPopupView.h"
#include "table/results/MavoHighScorePopupView.h"
#include "table/results/MavoWinLosePopupView.h"
#include "core/TranslateText.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/BackgroundBlockerView.h"
#include "platform/toolkit/Stage.h"
#include "platform/engine/GameObject.h"
#include <limits>

namespace program_testing {
namespace {

using GameState = BaseGameData::GameState;
using State = BaseFlowMaster::FlowState;

int CardsInHand(const MavoGameData& game, const std::string& clientID) {
  int cards = 0;
  for (const Card& card : game.Cards)
    if (card.Location == Card::CardLocation::Player && card.OwnerPlayerID == clientID) ++cards;
  return cards;
}

// No result popup up and the popups' backdrop gone, so the screen under them takes touches again.
bool PopupsGone(ProgramWorld& world) {
  const BackgroundBlockerView* backdrop = BackgroundBlockerView::Instance();
  return !world.Game->Main.Hud.Results.WinLose->IsShown() && !world.Game->Main.Hud.Results.HighScore->IsShown() &&
         backdrop && backdrop->ActivePopupsCounter() == 0 && !backdrop->TransitionRunning();
}

// Whether a node of the stage is on screen (it and its parents active).
bool Shown(ProgramWorld& world, const char* path) {
  const platform::toolkit::Node* node = world.Game->Stage.FindOrNull(path);
  return node && node->ActiveInHierarchy();
}

// The ranked list of the game-over screen: one row per player, best total first, the rest hidden.
void ExpectStandings(ProgramWorld& world, HeadlessPlayer& player) {
  const std::vector<MavoEndGameEntryView*>& rows = world.Game->Main.Hud.Results.GameOver->EndGameEntryViews;
  ASSERT_EQ(rows.size(), 4u);
  const std::size_t players = world.Shown()->ClientsByIDs.size();
  int previous = std::numeric_limits<int>::max();
  bool mine = false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    ASSERT_EQ(rows[i]->Object().ActiveSelf(), i < players);
    if (i >= players) continue;
    EXPECT_EQ(rows[i]->EntryRankText->Text(), std::to_string(i + 1));
    const int score = std::stoi(rows[i]->EntryScoreText->Text());
    EXPECT_LE(score, previous);
    previous = score;
    mine = mine || rows[i]->EntryNameText->Text() == player.Me()->PlayersName.value_or("");
  }
  EXPECT_TRUE(mine) << "the local player's row";
}

TEST(ProgramSinglePlayer, AGameFromTheMenuPlayedToItsEndAndBack) {
  ProgramWorld world;
  StartSinglePlayerGame(world);
  ASSERT_FALSE(HasFatalFailure());
  const int coinsBefore = world.Game->Main.Backend.Database->Player()->GoldCoins;
  EXPECT_EQ(world.Shown()->PlayersType, BaseGameData::GamePlayersType::Single);
  EXPECT_EQ(world.Shown()->ClientsByIDs.size(), 2u);
  // The head-up display: the player at the bottom, the computer player across the table, no one beside.
  const std::vector<MavoGameSeatView*>& seats = world.Game->Main.Hud.Seats;
  ASSERT_EQ(seats.size(), 4u);
  EXPECT_EQ(seats[0]->PlayerName->Text(), world.Game->Main.Backend.Database->Player()->FullName);
  EXPECT_TRUE(seats[2]->SeatObject->ActiveSelf());
  EXPECT_FALSE(seats[2]->PlayerName->Text().empty());
  EXPECT_FALSE(seats[1]->SeatObject->ActiveSelf());
  EXPECT_FALSE(seats[3]->SeatObject->ActiveSelf());

  HeadlessPlayer player(*world.Game, *world.Table, *world.Pointer);
  ASSERT_TRUE(PlayUntil(world, player, [&] { return player.MyTurnAtRest() && player.Flicks + player.Takes == 2; }));
  testing_support::ExpectMatchesReferenceIn("tests/apps/mavo/reference", "single-player-table", world.Draw(), 60, 0.02);
  ASSERT_TRUE(PlayUntil(world, player, nullptr));
  ASSERT_TRUE(world.Shown());
  ASSERT_EQ(world.Shown()->State, GameState::Ended) << "flicks " << player.Flicks << ", takes " << player.Takes;
  EXPECT_GT(player.Flicks, 0);

  // The round-over sequence of a game without rounds: the win/lose popup first, then the standings
  // under it, then the popup closes by itself.
  MainScene& m = world.Game->Main;
  MavoWinLosePopupView& winLose = *m.Hud.Results.WinLose;
  const bool iWon = CardsInHand(*world.Shown(), player.Me()->IDKey()) == 0;
  ASSERT_TRUE(world.RunUntil([&] { return winLose.IsShown(); }, 5)) << "the win/lose popup";
  EXPECT_EQ(m.Hud.View->IsWinRoundPopup(), iWon);
  EXPECT_EQ(winLose.TitleText->TranslatableTextProp().TranslationKey, iWon ? "youwin" : "xwon");
  EXPECT_FALSE(Shown(world, "Hud/GameOver/GameOverPopup")) << "the standings come after the popup";
  testing_support::ExpectMatchesReferenceIn("tests/apps/mavo/reference", "single-player-win-lose", world.Draw(), 60, 0.02);
  ASSERT_TRUE(world.RunUntil([&] { return Shown(world, "Hud/GameOver/GameOverPopup"); }, 5)) << "the standings";
  EXPECT_TRUE(Shown(world, "Hud/GameOver/GameOverTitle"));
  EXPECT_FALSE(Shown(world, "Hud/GameOver/RoundNumber"));
  EXPECT_TRUE(Shown(world, "Hud/GameOver/BottomButtons/WithoutRematch/PlayAgain"));
  EXPECT_FALSE(Shown(world, "Hud/GameOver/BottomButtons/WithRematch"));
  EXPECT_FALSE(Shown(world, "Hud/GameOver/BottomButtons/NextRound"));
  ExpectStandings(world, player);
  ASSERT_TRUE(world.RunUntil([&] { return PopupsGone(world); }, 10)) << "the popup closes by itself";
  testing_support::ExpectMatchesReferenceIn("tests/apps/mavo/reference", "single-player-game-over", world.Draw(), 60, 0.02);

  // The game-over screen's way home: back to the main menu.
  ASSERT_TRUE(world.Pointer->Tap("Hud/GameOver/BottomButtons/BackToMenu"));
  ASSERT_TRUE(world.RunUntil([&] { return world.Game->Main.Flow->State() == State::Menu; }, 10));
  EXPECT_FALSE(Shown(world, "Hud/GameOver"));
  EXPECT_EQ(world.Game->Main.Menu.Menu->CurrentScreen, BaseMenuView::MenuScreenName::MainMenu);
  EXPECT_FALSE(world.Game->Main.Storage->SavedGameData());
  EXPECT_EQ(world.Game->Main.Backend.Database->Player()->TotalGamesPlayed, 0);  // counts online games only
  EXPECT_EQ(world.Game->Main.Backend.Database->Player()->TotalSingleGamesPlayed, 1);
  EXPECT_EQ(world.Game->Main.Backend.Database->Player()->GoldCoins, coinsBefore);  // two seats: no entry fee
}

TEST(ProgramSinglePlayer, LosingFocusMidGameAndComingBackPlaysOn) {
  ProgramWorld world;
  StartSinglePlayerGame(world);
  ASSERT_FALSE(HasFatalFailure());
  HeadlessPlayer player(*world.Game, *world.Table, *world.Pointer);
  ASSERT_TRUE(PlayUntil(world, player, [&] { return player.Flicks + player.Takes == 3; }));
  const int turn = world.Shown()->CurrentTurnNum;
  platform::Application& app = world.Runner.GetEngine().App();
  app.DispatchFocus(false);
  app.DispatchPause(true);
  world.RunUntil([] { return false; }, 20);  // away for a while
  EXPECT_TRUE(world.InGame());
  EXPECT_EQ(world.Shown()->CurrentTurnNum, turn) << "nothing moves while the app is away";
  app.DispatchPause(false);
  app.DispatchFocus(true);
  world.Step();
  EXPECT_TRUE(world.InGame());
  world.Game->Main.Flow->PauseClicked(false);  // the pause screen's resume button
  ASSERT_TRUE(PlayUntil(world, player, nullptr));
  EXPECT_EQ(world.Shown()->State, GameState::Ended);
  EXPECT_GT(world.Shown()->CurrentTurnNum, turn);
}

}  // namespace
}  // namespace program_testing

namespace program_testing {
namespace {

// With ads between rounds on, the end of a round shows one interstitial (the stand-in SDK's placeholder)
// and the next round starts once the player has closed it.
TEST(ProgramSinglePlayer, AnAdBetweenRoundsAndThenTheNextRound) {
  platform::ads::MobileAds::ResetForTests();
  ProgramWorld world;
  ASSERT_TRUE(world.RunUntil([&] { return world.Game->InMainMenu(); }, 10));
  world.Game->Main.Settings->RoundStructure = BaseGameSettings::GameRoundStructure::Multiround;
  world.Game->Main.Settings->ShowAdBetweenRounds = true;
  // A game of rounds against a computer player, as the offline tournament starts one.
  std::shared_ptr<BasePreGameData> request = BaseGlobalClassFactory::Get().CreatePreGameData();
  request->PlayersType = BaseGameData::GamePlayersType::Single;
  request->PreGameDataType = BasePreGameData::PreGameDataTypes::CustomGame;
  request->TargetPlayersNum = 2;
  request->RoundLimit = 3;
  world.Game->Main.Flow->PlayNow(request);
  ASSERT_TRUE(world.RunUntil([&] { return world.Shown() && world.Shown()->State == GameState::Ongoing; }, 20));
  ASSERT_EQ(world.Shown()->RoundLimit, 3);
  EXPECT_FALSE(platform::ads::MobileAds::Showing());

  HeadlessPlayer player(*world.Game, *world.Table, *world.Pointer);
  ASSERT_TRUE(PlayUntil(world, player, [&] { return world.Shown()->State == GameState::EndOfRound; }));
  ASSERT_TRUE(world.RunUntil([] { return platform::ads::MobileAds::Showing() != nullptr; }, 30)) << "no ad after the round";
  world.RunUntil([] { return false; }, 10);  // the ad stays until it is closed; the table waits
  EXPECT_EQ(world.Shown()->State, GameState::EndOfRound);

  platform::ads::MobileAds::Showing()->Close();
  ASSERT_TRUE(world.RunUntil([&] { return world.Shown()->State == GameState::Ongoing; }, 30));
  const auto* first = dynamic_cast<const MavoGameClient*>(world.Shown()->Clients.front().get());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->ScoreSheet.size(), 1u) << "the second round is dealt";
  EXPECT_FALSE(platform::ads::MobileAds::Showing());
  platform::ads::MobileAds::ResetForTests();
}

}  // namespace
}  // namespace program_testing

namespace program_testing {
namespace {

// Play again on the game-over screen starts a new single-player game (after the interstitial that goes
// before a single-player play-again, when the ad scheduler shows one), which is played to its end too.
TEST(ProgramSinglePlayer, PlayAgainFromTheGameOverScreenStartsANewGame) {
  platform::ads::MobileAds::ResetForTests();
  ProgramWorld world;
  StartSinglePlayerGame(world);
  ASSERT_FALSE(HasFatalFailure());
  HeadlessPlayer player(*world.Game, *world.Table, *world.Pointer);
  ASSERT_TRUE(PlayUntil(world, player, nullptr));
  ASSERT_TRUE(world.RunUntil([&] { return Shown(world, "Hud/GameOver/BottomButtons/WithoutRematch/PlayAgain") && PopupsGone(world); }, 10));
  ASSERT_TRUE(world.Pointer->Tap("Hud/GameOver/BottomButtons/WithoutRematch/PlayAgain"));
  ASSERT_TRUE(world.RunUntil([&] {
    if (auto ad = platform::ads::MobileAds::Showing()) ad->Close();
    return world.InGame() && world.Shown() && world.Shown()->State == GameState::Ongoing;
  }, 30)) << "a new game";
  EXPECT_FALSE(Shown(world, "Hud/GameOver"));
  EXPECT_FALSE(world.Game->Main.Hud.Results.WinLose->IsShown());
  EXPECT_EQ(world.Game->Main.Backend.Database->Player()->TotalSingleGamesPlayed, 2) << "counted as it starts";
  ASSERT_TRUE(PlayUntil(world, player, nullptr));
  ASSERT_EQ(world.Shown()->State, GameState::Ended);
  ASSERT_TRUE(world.RunUntil([&] { return Shown(world, "Hud/GameOver/GameOverPopup"); }, 10));
  EXPECT_EQ(world.Game->Main.Backend.Database->Player()->TotalSingleGamesPlayed, 2);
  platform::ads::MobileAds::ResetForTests();
}

double MeanDistance(const std::vector<platform::scene3d::Particle>& particles, platform::scene3d::Vec3 to) {
  double sum = 0;
  for (const platform::scene3d::Particle& p : particles) sum += (to - p.Position).Length();
  return particles.empty() ? 0 : sum / static_cast<double>(particles.size());
}

// A game of two rounds: after the first, the loser's points in a bubble, the centre counter, the points
// flying over the table to the winner's score and the round-over screen with its round line and next
// round button, and no result popup; after the last, the win/lose popup and the final standings.
TEST(ProgramRounds, TheRoundOverScreenBetweenRoundsAndTheResultsAtTheEnd) {
  platform::ads::MobileAds::ResetForTests();
  ProgramWorld world;
  ASSERT_TRUE(world.RunUntil([&] { return world.Game->InMainMenu(); }, 10));
  ASSERT_TRUE(world.RunUntil([&] { return world.LoggedIn(); }, 60));
  MainScene& m = world.Game->Main;
  m.Settings->RoundStructure = BaseGameSettings::GameRoundStructure::Multiround;
  m.Settings->ShowAdBetweenRounds = false;
  std::shared_ptr<BasePreGameData> request = BaseGlobalClassFactory::Get().CreatePreGameData();
  request->PlayersType = BaseGameData::GamePlayersType::Single;
  request->PreGameDataType = BasePreGameData::PreGameDataTypes::CustomGame;
  request->TargetPlayersNum = 2;
  request->RoundLimit = 2;
  m.Flow->PlayNow(request);
  ASSERT_TRUE(world.RunUntil([&] { return world.Shown() && world.Shown()->State == GameState::Ongoing; }, 20));
  HeadlessPlayer player(*world.Game, *world.Table, *world.Pointer);
  ASSERT_TRUE(PlayUntil(world, player, [&] { return world.Shown()->CurrentTurnNum >= 2; }));
  EXPECT_EQ(m.Hud.View->CurrentRoundText->Text(), "1/2");
  EXPECT_TRUE(m.Hud.View->CurrentRoundText->GetNode().ActiveInHierarchy());

  ASSERT_TRUE(PlayUntil(world, player, [&] { return world.Shown()->State == GameState::EndOfRound; }));
  ASSERT_EQ(world.Shown()->State, GameState::EndOfRound);
  const bool iWon = CardsInHand(*world.Shown(), player.Me()->IDKey()) == 0;
  MavoGameSeatView& winner = *m.Hud.Seats[iWon ? 0 : 2];
  MavoGameSeatView& loser = *m.Hud.Seats[iWon ? 2 : 0];
  ASSERT_TRUE(world.RunUntil([&] { return loser.LosePointsBubble->ActiveSelf(); }, 5)) << "the lost points";
  EXPECT_TRUE(winner.WinBannerContainer->ActiveSelf());
  EXPECT_FALSE(winner.LosePointsBubble->ActiveSelf());

  // The points fly from the centre counter to the winner's score over the table.
  ScoreToWinnerParticles& effect = *m.Table.ScoreToWinner;
  ASSERT_TRUE(world.RunUntil([&] { return effect.Object().ActiveSelf() && !effect.ParticleSystemRef->Particles().empty(); }, 8));
  EXPECT_TRUE(m.Hud.View->RoundOverScoreContainer->ActiveInHierarchy());
  EXPECT_EQ(effect.RectTransformRef.Get(), &winner.PlayerScore->GetNode());
  ASSERT_TRUE(effect.TargetPosition());
  const platform::scene3d::Vec3 target = effect.TargetPosition()->Middle();
  const double start = MeanDistance(effect.ParticleSystemRef->Particles(), target);
  world.RunUntil([] { return false; }, 0.4);
  testing_support::ExpectMatchesReferenceIn("tests/apps/mavo/reference", "rounds-score-to-winner", world.Draw(), 60, 0.02);
  world.RunUntil([] { return false; }, 0.6);  // the last sparks are born by now
  const double later = MeanDistance(effect.ParticleSystemRef->Particles(), target);
  EXPECT_LT(later, start * 0.5) << "the sparks close in on the winner's score";

  ASSERT_TRUE(world.RunUntil([&] { return Shown(world, "Hud/GameOver/GameOverPopup"); }, 5)) << "the round-over screen";
  EXPECT_TRUE(Shown(world, "Hud/GameOver/RoundOverTitle"));
  EXPECT_TRUE(Shown(world, "Hud/GameOver/BottomButtons/NextRound"));
  EXPECT_FALSE(Shown(world, "Hud/GameOver/BottomButtons/WithoutRematch/PlayAgain"));
  EXPECT_EQ(m.Hud.View->RoundNumberText->TranslatableTextProp().Replacers, std::vector<std::string>{"1/2"});
  ExpectStandings(world, player);
  testing_support::ExpectMatchesReferenceIn("tests/apps/mavo/reference", "rounds-round-over", world.Draw(), 60, 0.02);
  EXPECT_FALSE(m.Hud.Results.WinLose->IsShown()) << "no result popup between rounds";
  // The next round on demand, before the countdown runs out.
  ASSERT_GT(m.Hud.View->TimeUntilNextRound(), 0);
  ASSERT_TRUE(world.Pointer->Tap("Hud/GameOver/BottomButtons/NextRound"));
  ASSERT_TRUE(world.RunUntil([&] { return world.Shown()->State == GameState::Ongoing; }, 0.25)) << "the next round at once";
  EXPECT_FALSE(Shown(world, "Hud/GameOver"));
  world.RunUntil([] { return false; }, 2);
  EXPECT_FALSE(effect.Object().ActiveSelf()) << "the effect is put away once it has played";
  EXPECT_TRUE(effect.ParticleSystemRef->Particles().empty());
  ASSERT_TRUE(PlayUntil(world, player, [&] { return world.Shown()->CurrentTurnNum >= 2; }));
  EXPECT_EQ(m.Hud.View->CurrentRoundText->Text(), "2/2");

  ASSERT_TRUE(PlayUntil(world, player, nullptr));
  ASSERT_EQ(world.Shown()->State, GameState::Ended);
  ASSERT_TRUE(world.RunUntil([&] { return m.Hud.Results.WinLose->IsShown(); }, 8)) << "the win/lose popup";
  ASSERT_TRUE(world.RunUntil([&] { return Shown(world, "Hud/GameOver/GameOverPopup"); }, 10)) << "the final standings";
  EXPECT_TRUE(Shown(world, "Hud/GameOver/TournamentOverTitle"));
  EXPECT_FALSE(Shown(world, "Hud/GameOver/BottomButtons/NextRound"));
  ASSERT_TRUE(world.RunUntil([&] { return PopupsGone(world); }, 10));
  ASSERT_TRUE(world.Pointer->Tap("Hud/GameOver/BottomButtons/BackToMenu"));
  ASSERT_TRUE(world.RunUntil([&] { return m.Flow->State() == State::Menu; }, 10));
}

}  // namespace
}  // namespace program_testing

namespace program_testing {
namespace {

// Layers: an open result popup (with its backdrop) takes the touches over the table's colour selector
// and over the 2D layer.
TEST(ProgramSinglePlayer, ThePopupsLieAboveTheTableAndTheHud) {
  ProgramWorld world;
  StartSinglePlayerGame(world);
  ASSERT_FALSE(HasFatalFailure());
  MainScene& m = world.Game->Main;
  m.Table.ColorSelector->SetActive(true);
  m.Hud.Results.WinLose->Activate(true, "", *world.Shown());
  world.Step();
  ASSERT_TRUE(m.Hud.Results.WinLose->IsShown());
  // The colour buttons as the selector shows them, flown in above the hand.
  world.Game->Stage.FindOrNull("Table/ButtonColors/Panel")->Rect().SetAnchoredPosition({0, -330});
  for (const char* under : {"Table/ButtonColors/Panel/Color1", "Hud/Seat0"}) {
    SCOPED_TRACE(under);
    const platform::toolkit::Node* node = world.Game->Stage.FindOrNull(under);
    ASSERT_TRUE(node && node->ActiveInHierarchy());
    const auto hit = world.Game->Stage.Raycast(node->LocalToScreen(node->Rect().GetRect().Center()));
    ASSERT_TRUE(hit);
    const std::string path = hit->Target->Path();
    EXPECT_TRUE(path.rfind("Backdrop", 0) == 0 || path.rfind("WinLosePopup", 0) == 0) << path;
  }
}

}  // namespace
}  // namespace program_testing
