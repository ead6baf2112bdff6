#pragma once
// The scene data of the round-over sequence, built in code: the seats' bubbles and banners, the centre
// counter, the titles, round line, buttons and countdown of the game-over screen, the game-over popup
// with its ranked rows and head-to-head view, the win/lose and high-score popups on canvases of their
// own (opened through the popup manager), and the star effects. Everything is made inside one
// Scene::Build and linked to the views; call the win/lose popup's Init once the build is done.
#include <vector>

namespace platform {
class GameObject;
class Scene;
}  // namespace platform
namespace platform::toolkit {
class Button;
class Node;
class Stage;
}  // namespace platform::toolkit
class MavoGameOverPopupView;
class MavoGameSeatView;
class MavoGameView2D;
class MavoHighScorePopupView;
class MavoWinLosePopupView;
class StarParticlesView;

struct RoundOverParts {
  MavoWinLosePopupView* WinLose = nullptr;
  MavoHighScorePopupView* HighScore = nullptr;
  MavoGameOverPopupView* GameOver = nullptr;
  StarParticlesView* Stars = nullptr;
  // The next-round button of a single-player game's round-over screen: the builder connects it to the
  // host, which starts the next round at once.
  platform::toolkit::Button* NextRound = nullptr;
};

// seatNodes: the node of each on-screen seat, in the order of view.WideScreenSeats. gameOverScreen: the
// node of the screen GameOverRanked (its objects are revealed with it); canvas: the 2D layer's canvas.
RoundOverParts BuildRoundOverScene(platform::Scene& scene, platform::toolkit::Stage& stage,
                                   platform::GameObject& viewObject, platform::toolkit::Node& canvas,
                                   platform::toolkit::Node& gameOverScreen, MavoGameView2D& view,
                                   const std::vector<platform::toolkit::Node*>& seatNodes);
