#pragma once
// The demo's screens, built in code like the game's scene builders:
// - the fixture screen: labels in Latin, Hebrew, Korean and Chinese, rich text, images (a picture,
//   a radial timer ring, coins), a popup with its dimming backdrop, over the card table;
// - a full game screen for the benchmark: four seat panels, a chat list, HUD and buttons (about
//   300 widgets, half of them labels) over a table holding the whole 112-card deck.
#include "TableFixture.h"
#include "platform/render/Scene3DRenderer.h"
#include "platform/render/StageRenderer.h"
#include "platform/render/TextureStore.h"
#include "platform/scene3d/OrthoCamera.h"
#include "platform/scene3d/Scene3D.h"
#include "platform/toolkit/Stage.h"

namespace demo {

// Card art plus the demo's pictures ("demo.avatar", "demo.coin", "demo.panel", "demo.button").
platform::render::CardTextures AddDemoTextures(platform::render::TextureStore& store);

void BuildFixtureScreen(platform::toolkit::Stage& stage);

// The benchmark's screen; returns the number of nodes made.
int BuildGameScreen(platform::toolkit::Stage& stage);
// The whole deck laid out as in a running four-player game.
void BuildGameTable(platform::scene3d::Scene3D& scene, const platform::render::CardTextures& textures);

// One frame: clear, the table, then the toolkit's canvases over it.
struct FrameDrawer {
  platform::render::Scene3DRenderer Table;
  platform::render::Scene3DFrameStats TableStats;
  platform::render::StageFrameStats UiStats;

  void Draw(SDL_Renderer* renderer, const platform::render::TextureStore& textures, platform::render::StageRenderer& ui,
            const platform::scene3d::Scene3D& scene, const platform::scene3d::OrthoCamera& camera,
            platform::toolkit::Stage& stage);
};

}  // namespace demo
