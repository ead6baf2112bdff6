#pragma once
// The loading scene's progress bar and percentage.
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/toolkit/NodeRef.h"

class LoadingSceneView : public platform::Component {
public:
  // Scene data.
  platform::toolkit::NodeRef LoadingText;      // a Label
  platform::toolkit::NodeRef LoadingBar;       // filled by moving its right anchor
  platform::toolkit::NodeRef LoadingBarFlare;  // an Image whose opacity follows the progress
  float FirstLoadingTime = 1;
  float SecondLoadingTime = 1;
  float StopPercentage = 0.65f;

  // Flare transparent, bar empty, "00%".
  void Init();
  // Animates the bar from `fromPercentage` by ratio x toPercentage over loadingTime seconds.
  platform::Routine LoadSceneRoutine(float fromPercentage, float toPercentage, float loadingTime, float ratioOfTotalTime);
  // Capped at 99 %; the bar shows at least 8 %.
  void SetProgress(float progressValue);

private:
  void SetText(float progress);
};
