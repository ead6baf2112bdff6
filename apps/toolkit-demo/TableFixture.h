#pragma once
// The card table of the demo screen (also drawn by the snapshot tests and the benchmark): the draw
// stack, the pile, the local player's face-up fan with one card lifted, three opponents'
// face-down fans, and a colour-joker particle burst, on a tinted background. Deterministic.
#include <vector>

#include "platform/render/TextureStore.h"
#include "platform/scene3d/Scene3D.h"

namespace demo {

struct TableFixtureOptions {
  int HandSize = 7;
  int OpponentHandSize = 6;
  int StackSize = 60;
  int PileSize = 5;
  bool Particles = true;
};

// The card object every card is made from: a root with the face quad as its first child,
// sized so scale 0.65 shows 1.92 x 3.0 units.
platform::scene3d::ObjectTemplate CardTemplate(const platform::render::CardTextures& textures);

// Fills the scene; returns the card roots in creation order.
std::vector<platform::scene3d::Object3D*> BuildTableFixture(platform::scene3d::Scene3D& scene,
                                                           const platform::render::CardTextures& textures,
                                                           const TableFixtureOptions& options = {});

}  // namespace demo
