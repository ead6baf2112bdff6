#pragma once
// The in-game 2D layer over the table, built in code: four seats (bottom is the local player, then left,
// top and right, as the table lays out its fans), the waiting and loading popup, the private-game waiting
// room, the pause and game-over panels, the turn timer, the end-turn button, the take-a-card hint, the
// round counter, the in-game menu with its sound switch and leave button, the quick chat, and the
// tutorial overlay with a panel per explained step. Call inside the scene's Scene::Build.
#include <string>
#include <vector>

#include "table/results/RoundOverPrefabs.h"

namespace platform {
class GameObject;
class Scene;
namespace toolkit {
class Node;
class Stage;
}  // namespace toolkit
}  // namespace platform
namespace InfrMultiplayer {
class BaseMultiplayerMaster;
}
class BaseGameSettings;
class BaseLocalStorage;
class ButtonUtil;
class MavoChatMaster;
class MavoChatView;
class MavoGameSeatView;
class MavoGameView2D;
class MavoTutorialMainView;
class MavoTutorialMaster;
class NoInternetInGamePopupView;
class PrivateGameStartingView;
class XPToLevelConverter;

struct GameHudRefs {
  BaseGameSettings* Settings = nullptr;
  BaseLocalStorage* Storage = nullptr;
  InfrMultiplayer::BaseMultiplayerMaster* Room = nullptr;
  XPToLevelConverter* Levels = nullptr;
  MavoTutorialMaster* Tutorial = nullptr;
  NoInternetInGamePopupView* NoInternet = nullptr;
};

struct GameHudParts {
  platform::GameObject* Object = nullptr;  // the view's object: active while a game is on screen
  MavoGameView2D* View = nullptr;
  std::vector<MavoGameSeatView*> Seats;  // by on-screen seat
  MavoChatMaster* ChatMaster = nullptr;
  MavoChatView* Chat = nullptr;
  std::vector<std::string> ChatKeys;  // the quick messages' translation keys, in panel order
  PrivateGameStartingView* WaitingRoom = nullptr;
  MavoTutorialMainView* TutorialView = nullptr;
  ButtonUtil* StartGameButton = nullptr;
  RoundOverParts Results;  // the win/lose, high-score and game-over popups and the star effects
};

// The canvases: the layer under the table's colour selector (kTableCanvasOrder), and the tutorial
// overlay, whose panels stay within reach over the popups' backdrop (4, built before it) and under the
// popups (5 and up).
inline constexpr int kHudCanvasOrder = 2;
inline constexpr int kTutorialCanvasOrder = 4;

GameHudParts BuildGameHud(platform::Scene& scene, platform::toolkit::Stage& stage, const GameHudRefs& refs);
