// The round-over sequence and the game-over popup as the real renderer draws them off screen,
// compared with references in tests/table/reference.
#include <gtest/gtest.h>

#include <SDL.h>

#include "RoundOverWorld.h"
#include "SnapshotCheck.h"
#include "core/EnumNames.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/StageRenderer.h"
#include "platform/render/TextureStore.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Node.h"

namespace {

namespace tk = platform::toolkit;
namespace rd = platform::render;
using Language = TranslateUtil::LanguageName;
using GameState = BaseGameData::GameState;

// The head-up display of the fixture stays out of these pictures.
void HideHud(table_test::RoundOverWorld& world) {
  world.View->SetMenuOpen(false);
  for (tk::Node* node : {world.View->EndTurnButton, world.View->IllegalMoveImage, world.View->TakeCardAnimationContainer,
                         world.View->InvitationalGameTimerContainer, world.View->OpenMenuButton})
    node->SetActive(false);
  world.View->DirectionArrowsImage->GetNode().SetActive(false);
}

void ExpectDrawn(table_test::RoundOverWorld& world, const std::string& name) {
  rd::OffscreenTarget target{540, 960};
  ASSERT_TRUE(target.Ok());
  rd::TextureStore textures{target.Renderer()};
  rd::StageRenderer renderer{target.Renderer(), textures, tk::FontRegistry::Default()};
  SDL_SetRenderDrawColor(target.Renderer(), 0, 0, 0, 255);
  SDL_RenderClear(target.Renderer());
  renderer.Draw(world.Scene.Stage);
  testing_support::ExpectMatchesReferenceIn("tests/table/reference", name, target.Read());
}

TEST(RoundOverSnapshot, TheMainStepsOfARoundInAGameWithRounds) {
  ASSERT_TRUE(tk::FontRegistry::Default().HasRealFonts()) << "fonts-dejavu-core and fonts-wqy-microhei are needed";
  for (Language language : {Language::English, Language::Hebrew}) {
    SCOPED_TRACE(EnumToName(language));
    const std::string suffix = language == Language::Hebrew ? "-he" : "-en";
    table_test::RoundOverWorld world;
    world.Scene.Settings->SetLanguage(language);
    world.Scene.UseLanguage(language);
    world.Scene.Settings->TurnEndGraceTime = 2;
    world.Multiplayer->GetRoomClock().NetworkTimeSource = [] { return 5000.0; };
    auto state = table_test::RoundEnd(4, GameState::EndOfRound, 5, {{30, 120}, {45, 0}, {0, 0}, {80, 0}});
    state->EndOfCurrentTurnServerTimeSec = 5010;
    world.View->ShowScreen(IBaseGameView2D::GameScreenName::NoScreens, 0);
    HideHud(world);
    world.EndRound(*state);

    world.Scene.RunFor(2.3);  // the lost points on the seats
    ExpectDrawn(world, "roundover-bubbles" + suffix);
    world.Scene.RunFor(4.6 - 2.3);  // gathered in the centre
    ExpectDrawn(world, "roundover-centre" + suffix);
    world.Scene.RunFor(7.5 - 4.6);  // the round-over screen with the countdown
    ExpectDrawn(world, "roundover-screen" + suffix);
  }
}

TEST(RoundOverSnapshot, TheGameOverPopup) {
  ASSERT_TRUE(tk::FontRegistry::Default().HasRealFonts()) << "fonts-dejavu-core and fonts-wqy-microhei are needed";
  {
    // The final standings of a game with rounds, once its win/lose popup has closed.
    table_test::RoundOverWorld world;
    auto state = table_test::RoundEnd(4, GameState::Ended, 3, {{30, 120, 40}, {45, 0, 0}, {0, 0, 0}, {80, 0, 60}});
    state->Clients[2]->ActivityState = BaseGameClient::ClientState::Inactive;
    world.View->ShowScreen(IBaseGameView2D::GameScreenName::NoScreens, 0);
    HideHud(world);
    world.EndRound(*state);
    world.Scene.RunFor(8.5);
    ExpectDrawn(world, "gameover-ranked");
  }
  {
    // A private head-to-head game won by the local player, with the tally moved on, once the win/lose
    // popup has closed.
    table_test::RoundOverWorld world;
    world.View->GameOverPopupDelay = 1;
    world.Competition.Lines["p1"] = PvPCompetitionData{"p0", "p1", 5, 3, 0};
    auto state = table_test::RoundEnd(2, GameState::Ended, 0, {});
    state->PlayersType = BaseGameData::GamePlayersType::Private;
    state->Clients[0]->EndOfGameScore = 90;
    world.View->ShowScreen(IBaseGameView2D::GameScreenName::NoScreens, 0);
    HideHud(world);
    world.EndRound(*state, false, true);
    world.Scene.RunFor(5.2);
    ExpectDrawn(world, "gameover-head-to-head");
  }
}

}  // namespace
