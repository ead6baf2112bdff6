#pragma once
// The about screen: the application's version and a button that offers the rate-us popup.
#include "platform/engine/Component.h"

class IPopupView;
class TranslateText;
namespace platform {
class GameObject;
}

class AboutView : public platform::Component {
public:
  TranslateText* VersionText = nullptr;
  platform::GameObject* RateButton = nullptr;  // optional
  IPopupView* RateUsPopup = nullptr;

  // The label reads as the translation of "version" followed by the version.
  void Init();
  void OpenRatePopup();
};
