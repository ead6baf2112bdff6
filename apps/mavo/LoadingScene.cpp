// The loading scene: its view and the controller that loads the main scene.
#include "GameScenes.h"

#include "core/flow/SceneLoaderManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "ui/StageDriver.h"
#include "ui/screen/LoadingScenePrefab.h"
#include "ui/screen/LoadingSceneView.h"

void GameScenes::BuildLoadingScene() {
  platform::Scene& scene = Engine.GetScene();
  platform::GameObject& root = scene.CreateObject("LoadingScene");
  root.AddComponent<StageDriver>().StageRef = &Stage;
  Loading = &BuildLoadingSceneView(scene, Stage);
  Loader = &root.AddComponent<SceneLoaderManager>();
  Loader->LoadingSceneViewRef = Loading;
}
