#pragma once
// Runs the UI once a frame, after every component's Update: work the phone stand-ins queued for the
// main thread (native dialog answers), the tweening library on the game clock, then the widget stage
// (animators, particles, layout). One per scene; the stage itself belongs to the caller.
#include "platform/engine/Component.h"

namespace platform::toolkit {
class Stage;
}

class StageDriver : public platform::Component {
public:
  platform::toolkit::Stage* StageRef = nullptr;

protected:
  void LateUpdate() override;
};
