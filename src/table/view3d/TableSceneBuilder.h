#pragma once
// The 3D table's scene data, built in code: the camera's anchors on the screen, the card template, the
// touch area, the colour-joker particles and the colour selector, and the two components (the card tween
// engine first, so it moves the cards before the table reads them each frame). World points of the
// anchors on the touch plane z = -1: the local fan (0, -7), the stack (-1.3, 0.6), the pile (1.3, 0.6),
// and the other fans at the left (-4, 1), the top (0, 6.8) and the right (4, 1).
#include <array>

#include "platform/render/TextureStore.h"
#include "platform/scene3d/OrthoCamera.h"
#include "platform/scene3d/Scene3D.h"

namespace platform {
class Scene;
class GameObject;
namespace toolkit {
class Button;
class Node;
class Stage;
}  // namespace toolkit
}  // namespace platform

class MavoGameView3D;
class PeltoTweener;
class ScoreToWinnerParticles;

// The table's canvas (its anchors and the colour selector): over the 2D layer (2), under the popups'
// backdrop (4) and the popups (5 and up), so a popup's backdrop takes the touches meant for the table.
inline constexpr int kTableCanvasOrder = 3;

struct TableSceneParts {
  MavoGameView3D* View = nullptr;
  PeltoTweener* Tweener = nullptr;
  platform::GameObject* ViewObject = nullptr;
  platform::toolkit::Node* Canvas = nullptr;         // the anchors and the colour selector
  platform::toolkit::Node* ColorSelector = nullptr;  // ButtonColorsBackgroundImage
  std::array<platform::toolkit::Button*, 4> ColorButtons{};
  // The round-over points flying to the winner's score (its object inactive until the 2D view shows it).
  ScoreToWinnerParticles* ScoreToWinner = nullptr;
};

// Face, back and particle textures numbered without pixels, for a table that is never drawn.
platform::render::CardTextures HeadlessCardTextures();

// The card object: a root with the face quad as its first child, sized so that a face-up card (scale
// 0.65) covers cardSize.
platform::scene3d::ObjectTemplate TableCardTemplate(const platform::render::CardTextures& textures);

// Builds the table in the engine scene, the table scene and the stage, then initialises the view. The
// colour buttons show the colour joker in each colour ("card.face.53" to "card.face.56").
TableSceneParts BuildTableScene(platform::Scene& engineScene, platform::toolkit::Stage& stage,
                                platform::scene3d::Scene3D& scene, platform::scene3d::OrthoCamera& camera,
                                const platform::render::CardTextures& textures);
