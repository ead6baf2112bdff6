#pragma once
// The game's two scenes built in code, in one place, with every reference wired as the editor would:
// the loading scene (build index 0) and the main scene (build index 1). What outlives a scene change is
// kept here: the widget stage, the 3D table scene and its camera, the rules registries and the player
// record's master. Components of later work (social) are the flow's null objects.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "AppOptions.h"
#include "GameHudPrefab.h"
#include "SocialScene.h"
#include "core/Event.h"
#include "game/MavoGameDataManipulator.h"
#include "game/MavoGameRulesProxy.h"
#include "game/MavoGlobalClassFactory.h"
#include "platform/image/Image.h"
#include "platform/render/AudioPort.h"
#include "platform/render/TextureStore.h"
#include "platform/scene3d/OrthoCamera.h"
#include "platform/scene3d/Scene3D.h"
#include "platform/toolkit/Stage.h"
#include "ui/popups/PopupPrefabs.h"
#include "ui/account/AccountPrefabs.h"
#include "ui/screens/MenuPrefabs.h"
#include "services/ServicesScene.h"
#include "ui/setup/SetupPrefabs.h"
#include "ui/friends/PendingPopupPrefab.h"
#include "table/view3d/TableSceneBuilder.h"

class ApplicationFocusHelper;
class DebugConsole;
class EmergencyMessageMaster;
class ImageURLLoader;
class LoadingSceneView;
class MavoAIWrapper;
class MavoFlowMaster;
class MavoGameSettings;
class MavoLocalStorage;
class MavoMasterClient;
class MavoSlaveClient;
class MavoSoundMaster;
class MavoTutorialMaster;
class NonHumanPlayerInfoGenerator;
class SceneLoaderManager;
class TranslateUtil;
class XPToLevelConverter;
class MavoMultiplayerMaster;
namespace InfrMultiplayer {
class ConnectivityMaster;
}  // namespace InfrMultiplayer
namespace platform {
class Engine;
class Scene;
namespace toolkit {
class Button;
}
}  // namespace platform
class AsyncFlowController;
class BaseFirebaseManager;
class FirebaseAsyncOperationsLayer;
class PlatformConnectivityMaster;
namespace backend {
class AppleAuthMaster;
class DatabaseMaster;
class FacebookMaster;
class GameStatsManager;
class LoginMaster;
}  // namespace backend

// The backend side of the main scene (BackendScene.cpp).
struct BackendParts {
  FirebaseAsyncOperationsLayer* Layer = nullptr;
  BaseFirebaseManager* Manager = nullptr;
  PlatformConnectivityMaster* Platform = nullptr;
  backend::AppleAuthMaster* Apple = nullptr;
  backend::FacebookMaster* Facebook = nullptr;
  backend::LoginMaster* Login = nullptr;
  backend::DatabaseMaster* Database = nullptr;  // the player record's master
  backend::GameStatsManager* Stats = nullptr;
  AsyncFlowController* Driver = nullptr;
  EventSubscription FocusSubscription;
};

// The main scene's components, for the program's loop and its tests. Null until the scene is built.
struct MainScene {
  MavoGameSettings* Settings = nullptr;
  MavoLocalStorage* Storage = nullptr;
  TranslateUtil* Translate = nullptr;
  XPToLevelConverter* Levels = nullptr;
  NonHumanPlayerInfoGenerator* Names = nullptr;
  ImageURLLoader* Loader = nullptr;
  MavoSoundMaster* Sounds = nullptr;
  InfrMultiplayer::ConnectivityMaster* Connectivity = nullptr;
  MavoMultiplayerMaster* Room = nullptr;
  MavoMasterClient* Host = nullptr;
  MavoAIWrapper* AI = nullptr;
  MavoSlaveClient* Client = nullptr;
  MavoTutorialMaster* Tutorial = nullptr;
  EmergencyMessageMaster* Notice = nullptr;
  ApplicationFocusHelper* Focus = nullptr;
  MavoFlowMaster* Flow = nullptr;
  PopupLayer Popups;
  MenuLayer Menu;
  AccountLayer Account;
  SetupLayer Setup;
  TableSceneParts Table;
  GameHudParts Hud;
  ::Services Services;  // analytics, ads and the shop
  DebugConsole* Console = nullptr;  // with --debug only
  // The main menu's button that starts the guided practice game.
  platform::toolkit::Button* TutorialButton = nullptr;
  BackendParts Backend;
  mavo_app::SocialSceneRefs SocialRefs;
  mavo_app::SocialScene Social;  // invitations, the inbox, the competitions and the social master
  // Invitations and joining: the pending-invitation popup.
  PendingPopupParts PendingPopup;
};

class GameScenes {
public:
  static constexpr int kLoadingScene = 0;
  static constexpr int kMainScene = 1;

  // The textures are the window's (or headless numbers); audio plays the sounds (or records them).
  GameScenes(platform::Engine& engine, AppOptions options, platform::render::CardTextures cardTextures,
             platform::render::AudioPort& audio);
  ~GameScenes();
  GameScenes(const GameScenes&) = delete;
  GameScenes& operator=(const GameScenes&) = delete;

  // Loads the loading scene now; it loads the main scene itself.
  void Start();
  // The flow has reached the main menu.
  bool InMainMenu() const;

  platform::Engine& Engine;
  AppOptions Options;
  platform::render::CardTextures CardTextures;
  platform::render::AudioPort& Audio;

  platform::toolkit::Stage Stage;
  platform::scene3d::Scene3D TableScene;
  platform::scene3d::OrthoCamera Camera;
  MavoGlobalClassFactory Factory;
  MavoGameRulesProxy RulesProxy;
  MavoGameDataManipulator Rules;

  // Where downloaded pictures go (the window's texture store); none: they are decoded and dropped.
  std::function<void(const std::string&, const platform::RgbaImage&)> UploadTexture;

  // The embedded backend's clock, in UTC milliseconds (tests move it across days; called from the
  // service's thread). None: the system clock.
  std::function<std::int64_t()> EmbeddedBackendClock;

  SceneLoaderManager* Loader = nullptr;
  LoadingSceneView* Loading = nullptr;
  MainScene Main;

private:
  void BuildLoadingScene();
  void BuildMainScene();
  void WireMainScene();
  void BuildBackend(platform::Scene& scene);
  void WireBackend();
};
