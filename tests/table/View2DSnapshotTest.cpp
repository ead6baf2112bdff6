// The 2D layer as the real renderer draws it off screen, compared with references in
// tests/table/reference.
#include <gtest/gtest.h>

#include <SDL.h>

#include "SnapshotCheck.h"
#include "View2DWorld.h"
#include "core/EnumNames.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/StageRenderer.h"
#include "platform/render/TextureStore.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Node.h"

namespace {

namespace tk = platform::toolkit;
namespace rd = platform::render;
using Language = TranslateUtil::LanguageName;

TEST(View2DSnapshot, TheHudOfAFourPlayerGameWithTheTimerRunning) {
  // Text drawn with other fonts could not match the references, so the test stops here and names
  // the packages it needs.
  ASSERT_TRUE(tk::FontRegistry::Default().HasRealFonts()) << "fonts-dejavu-core and fonts-wqy-microhei are needed";
  for (Language language : {Language::English, Language::Hebrew}) {
    SCOPED_TRACE(EnumToName(language));
    table_test::View2DWorld world;
    // Both the settings and the scene get the language before anything is shown.
    world.Scene.Settings->SetLanguage(language);
    world.Scene.UseLanguage(language);
    // The texture store and the stage renderer below use this target's renderer, so it is declared
    // first and destroyed last.
    rd::OffscreenTarget target{540, 960};
    ASSERT_TRUE(target.Ok());
    rd::TextureStore textures{target.Renderer()};
    rd::StageRenderer renderer{target.Renderer(), textures, tk::FontRegistry::Default()};

    auto table = table_test::FirstTurn(*table_test::DealtTable(4));
    world.Comparer.IsMyTurn = true;
    world.View->ShowScreen(IBaseGameView2D::GameScreenName::NoScreens, 0);
    // Null stands for no previous state: this table is the first one fed.
    world.Feed(nullptr, *table);
    world.View->SetMenuOpen(true);
    world.View->UpdateSoundButtonText();
    world.View->SetTimer(8, true);
    world.Scene.RunFor(4.2);  // 3.8 s left: the medium colour, the glow on

    // Clears to opaque black first, so pixels the stage leaves undrawn are the same on every run.
    SDL_SetRenderDrawColor(target.Renderer(), 0, 0, 0, 255);
    SDL_RenderClear(target.Renderer());
    renderer.Draw(world.Scene.Stage);
    // Each language has its own reference, such as hud-4-players-en.
    testing_support::ExpectMatchesReferenceIn(
        "tests/table/reference", std::string("hud-4-players-") + (language == Language::Hebrew ? "he" : "en"),
        target.Read());
  }
}

}  // namespace
