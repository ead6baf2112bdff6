#pragma once
// The scene data of the popup layer, built in code: the backdrop, the basic popup, the game's toast,
// the special popups of this layer (connection loss, removed-for-inactivity notice, emergency notice,
// force update), the native dialog and its desktop modal, and the popup manager. Each popup is a root
// canvas of the stage whose sorting order the manager sets when it opens; the backdrop's canvas sits
// just under the first popup.
namespace platform {
class GameObject;
class Scene;
}  // namespace platform
namespace platform::toolkit {
class Stage;
}

class BackgroundBlockerView;
class BaseEmergencyPopup;
class BaseForceUpdatePopup;
class BaseNativePopup;
class BasePopupManager;
class BaseSimplePopup;
class DisconnectedAfter2UnplayedTurnsPopup;
class MavoToastNotification;
class NativeDialogView;
class NoInternetInGamePopupView;

struct PopupLayer {
  BasePopupManager* Manager = nullptr;
  BackgroundBlockerView* Backdrop = nullptr;
  BaseSimplePopup* BasicPopup = nullptr;
  MavoToastNotification* Toast = nullptr;
  BaseNativePopup* NativePopup = nullptr;
  NativeDialogView* NativeDialog = nullptr;
  NoInternetInGamePopupView* NoInternet = nullptr;
  DisconnectedAfter2UnplayedTurnsPopup* Disconnected = nullptr;
  BaseEmergencyPopup* Emergency = nullptr;
  BaseForceUpdatePopup* ForceUpdate = nullptr;
};

// Everything is made inside one Scene::Build; the start-up sequence then calls the backdrop's and the
// manager's Init (the builder does not).
PopupLayer BuildPopupLayer(platform::Scene& scene, platform::toolkit::Stage& stage, platform::GameObject* parent = nullptr);
