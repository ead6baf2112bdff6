/*
 * Sets up the loading screen, then hands the rest to one routine that alternates between filling
 * the bar and loading the main scene. The view is optional: without it the scene still loads, just
 * with no bar.
 */
#include "core/flow/SceneLoaderManager.h"

#include "platform/engine/Awaitables.h"
#include "platform/engine/Engine.h"
#include "ui/screen/LoadingSceneView.h"
#include "ui/screen/ScreenSizeMaster.h"

void SceneLoaderManager::Start() {
  // The backend layer would start here; this build has none.
  if (LoadingScreenSizeMaster) LoadingScreenSizeMaster->CalculateAndUpdateScreens();
  if (LoadingSceneViewRef) LoadingSceneViewRef->Init();
  StartRoutine(LoadingRoutine());
}

platform::Routine SceneLoaderManager::LoadingRoutine() {
  LoadingSceneView* view = LoadingSceneViewRef;
  const float stop = view ? view->StopPercentage : 0.65f;
  if (view) co_await StartRoutine(view->LoadSceneRoutine(0, stop, view->FirstLoadingTime, 1));
  std::shared_ptr<platform::SceneLoadOperation> load = GetEngine().Scenes().LoadAsync(kMainSceneIndex);
  if (!load) co_return;
  // Held so that the main scene cannot take over before the second part of the bar has run.
  load->SetAllowSceneActivation(false);
  while (load->Progress() < 0.9f) co_await platform::NextFrame{};
  // With a stop of 0.65 this fills from 0.65 to 0.99 and passes 0.35 as the last argument.
  if (view) co_await StartRoutine(view->LoadSceneRoutine(stop, 0.99f, view->SecondLoadingTime, 1 - stop));
  load->SetAllowSceneActivation(true);
}
