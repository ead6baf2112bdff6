#pragma once
// The base of a single-player practice set-up screen: turns the stored single-player preferences into
// a game request. The game adds its own settings in SetupPracticeGameLocal.
#include <memory>

#include "core/Event.h"
#include "platform/engine/Component.h"

class BasePreGameData;

class BasePracticeGameSetupView : public platform::Component {
public:
  Event<std::shared_ptr<BasePreGameData>> EStartPracticeGame;

  virtual void Init() {}
  void StartPracticeGamePressed();
  void FirePlayEvent(std::shared_ptr<BasePreGameData> preGameData);

protected:
  virtual void SetupPracticeGameLocal(BasePreGameData& preGameData) = 0;
};
