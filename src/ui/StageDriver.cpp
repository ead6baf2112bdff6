/*
 * Runs queued main-thread work, then tweens, then the stage, so whatever the first two change
 * reaches that frame's stage update.
 */
#include "ui/StageDriver.h"

#include "platform/engine/Engine.h"
#include "platform/phone/NativeAlert.h"
#include "platform/toolkit/Stage.h"
#include "platform/tween/Tweener.h"

void StageDriver::LateUpdate() {
  platform::MainThreadActions::Drain();
  const double delta = GetEngine().GetClock().DeltaTime();
  platform::Tweens().Update(static_cast<float>(delta));
  if (StageRef) StageRef->Update(static_cast<float>(delta));
}
