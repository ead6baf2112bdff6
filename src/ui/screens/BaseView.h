#pragma once
// Every full-screen view (the menu's controller, the profile strip, the game table views) is a scene
// component derived from BaseView. Showing and hiding a view is activating its scene object, which the
// object's SceneNode link passes on to the widgets that draw it.
//
// A view that also implements IBackButtonResponder hears the back key: each press made while its object
// is active is answered once, in the next Update. Nothing consumes the key, so every active responder
// reacts.
#include <memory>

#include "platform/engine/Component.h"

namespace platform::toolkit {
class Stage;
}

class BaseView : public platform::Component {
public:
  // Where the back key is pressed; none: the view never hears it.
  platform::toolkit::Stage* StageRef = nullptr;

  virtual void Activate();
  virtual void Deactivate();

protected:
  // Subclasses that override these call the base.
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

private:
  // Shared with the stage's back-key listener, which may outlive the view.
  struct BackKey {
    bool Listening = false;
    bool Pressed = false;
  };
  void Listen();

  std::shared_ptr<BackKey> _backKey = std::make_shared<BackKey>();
  platform::toolkit::Stage* _listenedStage = nullptr;
};
