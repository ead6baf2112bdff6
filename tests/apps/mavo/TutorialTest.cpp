#include <gtest/gtest.h>

#include <set>
#include <string>

#include "HeadlessPlayer.h"
#include "ProgramWorld.h"
#include "table/results/MavoWinLosePopupView.h"
#include "ui/popups/BackgroundBlockerView.h"
#include "SnapshotCheck.h"
#include "core/flow/MavoFlowMaster.h"
#include "game/MavoGameData.h"
#include "game/MavoMovesData.h"
#include "game/tutorial/MavoTutorialMaster.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Stage.h"
#include "session/MavoSlaveClient.h"
#include "table/tutorial/MavoTutorialMainView.h"
#include "table/view2d/MavoGameView2D.h"
#include "table/view3d/MavoGameView3D.h"
#include "ui/screens/MavoMenuView.h"

namespace program_testing {
namespace {

namespace tk = platform::toolkit;
using GameState = BaseGameData::GameState;
using Step = MavoTutorialMain::StepTypes;

// Plays the guided game as a newcomer would: presses the button of the panel on screen, and on its turn
// flicks the cards the rules allow one after the other until the tutorial takes one (it refuses the
// others without a word), ends a run with the end-turn button, and takes from the stack when nothing is
// left to try.
class TutorialPlayer {
public:
  explicit TutorialPlayer(ProgramWorld& world) : _world(world), _player(*world.Game, *world.Table, *world.Pointer) {}

  int Step() const { return _world.Game->Main.Tutorial->MainTutorialStep(); }

  // The continue button of the panel on screen, or none.
  const tk::Node* ShownContinueButton() const {
    for (const auto& panel : _world.Game->Main.Hud.TutorialView->TutorialContainers) {
      if (!panel.Container->ActiveInHierarchy()) continue;
      if (const tk::Node* button = panel.Container->FindOrNull("Continue")) return button;
    }
    return nullptr;
  }

  bool Act() {
    if (const tk::Node* button = ShownContinueButton()) {
      ++Presses;
      return _world.Pointer->Tap(*button);
    }
    if (!_player.MyTurnAtRest()) return false;
    const MavoGameData& game = *_player.Shown();
    const std::string turn = std::to_string(game.CurrentTurnNum) + "/" + std::to_string(Step()) + "/" +
                             std::to_string(game.CurrentPlayersHand->size());
    if (turn != _turn) {
      _turn = turn;
      _tried.clear();
    }
    if (game.MustSelectColorToEndTurn) return _world.Pointer->Tap(_world.Game->Main.Table.ColorButtons[0]->GetNode());
    for (const Card* card : *game.CurrentPlayersHand) {
      if (_tried.count(card->CardID) || !Legal(game, card->CardID)) continue;
      _tried.insert(card->CardID);
      ++Flicks;
      return _world.Table->FlickCard(card->CardID);
    }
    const tk::Node* endTurn = _world.Game->Main.Hud.View->EndTurnButton;
    if (endTurn && endTurn->ActiveInHierarchy()) {
      ++EndTurns;
      return _world.Pointer->Tap(*endTurn);
    }
    ++Takes;
    _world.Table->TapStack();
    return true;
  }

  int Presses = 0, Flicks = 0, EndTurns = 0, Takes = 0;

private:
  bool Legal(const MavoGameData& game, int cardID) const {
    std::shared_ptr<BaseGameData> copy = game.Clone();
    MavoMovesData move;
    move.TypeOfMove = BaseMovesData::MoveType::PlayerAction;
    move.MoveMakingSeat = _player.Me()->Seat;
    move.TakeCardID = cardID;
    return _world.Game->Rules.ValidateAndApplyMove(dynamic_cast<MavoGameData&>(*copy), move, true).IsValid;
  }

  ProgramWorld& _world;
  HeadlessPlayer _player;
  std::string _turn;
  std::set<int> _tried;
};

TEST(ProgramTutorial, TheGuidedGameFromTheMenuPlayedToItsEndByDoingWhatItAsks) {
  ProgramWorld world;
  ASSERT_TRUE(world.RunUntil([&] { return world.Game->InMainMenu(); }, 10));
  TutorialPlayer player(world);
  EXPECT_EQ(player.Step(), -1) << "a first start leaves the tutorial aside";
  EXPECT_EQ(player.ShownContinueButton(), nullptr);

  ASSERT_TRUE(world.Pointer->Tap("Menu/Screens/MainMenu/TutorialButton"));
  world.Step();
  EXPECT_EQ(player.Step(), static_cast<int>(Step::Welcome));
  ASSERT_NE(player.ShownContinueButton(), nullptr) << "the welcome panel asks to start";
  ASSERT_TRUE(player.Act());
  ASSERT_TRUE(world.RunUntil([&] { return world.InGame() && world.Shown() && world.Shown()->State == GameState::Ongoing; }, 20));
  EXPECT_EQ(world.Shown()->ClientsByIDs.size(), 4u);
  EXPECT_GE(player.Step(), static_cast<int>(Step::WaitForPlayerTurn));

  bool snapped = false;
  for (int frame = 0; frame < 60 * 60 * 30 && world.Shown()->State != GameState::Ended; ++frame) {
    player.Act();
    world.Step();
    if (!snapped && player.Step() == static_cast<int>(Step::ExplainSwitchColor) && player.ShownContinueButton()) {
      world.RunUntil([] { return false; }, 1);  // let the cards come to rest under the panel
      testing_support::ExpectMatchesReferenceIn("tests/apps/mavo/reference", "tutorial-switch-colour", world.Draw(), 60, 0.02);
      snapped = true;
    }
  }
  ASSERT_EQ(world.Shown()->State, GameState::Ended) << "stuck at step " << player.Step() << " after " << player.Flicks
                                                   << " flicks, " << player.Takes << " takes";
  EXPECT_TRUE(snapped);
  EXPECT_GE(player.Presses, 6);  // welcome and the five explanations

  // The round-over sequence of the finished game ends the win animations; the winner's explanation follows.
  ASSERT_TRUE(world.RunUntil([&] { return player.ShownContinueButton() != nullptr; }, 20)) << "at step " << player.Step();
  EXPECT_EQ(player.Step(), static_cast<int>(Step::WinnerExplanation));
  ASSERT_TRUE(player.Act());
  EXPECT_EQ(player.Step(), 49) << "past the last step";
  EXPECT_EQ(player.ShownContinueButton(), nullptr);

  // The win/lose popup holds the screen until it closes by itself; then the way back to the menu.
  ASSERT_TRUE(world.RunUntil([&] {
    const BackgroundBlockerView* backdrop = BackgroundBlockerView::Instance();
    return !world.Game->Main.Hud.Results.WinLose->IsShown() && backdrop && backdrop->ActivePopupsCounter() == 0 &&
           !backdrop->TransitionRunning();
  }, 10));
  ASSERT_TRUE(world.Pointer->Tap("Hud/GameOver/BottomButtons/BackToMenu"));
  ASSERT_TRUE(world.RunUntil([&] { return world.Game->InMainMenu(); }, 10));
}

}  // namespace
}  // namespace program_testing
