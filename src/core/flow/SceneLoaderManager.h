#pragma once
// The loading scene's controller: fills the bar to its stop point, loads the main scene (build index 1)
// in the background with activation held, fills the rest, then lets the main scene take over.
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class LoadingSceneView;
class ScreenSizeMaster;

class SceneLoaderManager : public platform::Component {
public:
  static constexpr int kMainSceneIndex = 1;

  // Scene data.
  ScreenSizeMaster* LoadingScreenSizeMaster = nullptr;
  LoadingSceneView* LoadingSceneViewRef = nullptr;

protected:
  void Start() override;

private:
  platform::Routine LoadingRoutine();
};
