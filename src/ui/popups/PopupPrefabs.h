#pragma once
// The scene data of the popup layer, built in code: the backdrop, the basic popup, the game's toast
// and the popup manager that shows them. Each popup is a root canvas of the stage whose sorting order
// the manager sets when it opens; the backdrop's canvas sits just under the first popup.
namespace platform {
class GameObject;
class Scene;
}  // namespace platform
namespace platform::toolkit {
class Stage;
}

class BackgroundBlockerView;
class BasePopupManager;
class BaseSimplePopup;
class MavoToastNotification;

struct PopupLayer {
  BasePopupManager* Manager = nullptr;
  BackgroundBlockerView* Backdrop = nullptr;
  BaseSimplePopup* BasicPopup = nullptr;
  MavoToastNotification* Toast = nullptr;
};

// Everything is made inside one Scene::Build; the start-up sequence then calls the backdrop's and the
// manager's Init (the builder does not).
PopupLayer BuildPopupLayer(platform::Scene& scene, platform::toolkit::Stage& stage, platform::GameObject* parent = nullptr);
