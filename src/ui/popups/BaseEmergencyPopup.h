#pragma once
// Shows the remote emergency notice in the player's language (or the default language's entry when
// the player's is missing); its texts are shown as written, untranslated. A notice with neither
// language leaves the texts as they were. Closed by its close button, when the notice allows one.
#include <optional>

#include "core/TranslateUtil.h"
#include "platform/toolkit/NodeRef.h"
#include "ui/popups/BasePopupView.h"
#include "ui/popups/EmergencyMessage.h"

class TranslateText;
namespace platform {
class GameObject;
}

class BaseEmergencyPopup : public BasePopupView, public IRTLSensitive {
public:
  // Scene data.
  platform::GameObject* EmergencyMessageCloseButton = nullptr;
  TranslateText* EmergencyMessageCloseButtonTranslateText = nullptr;
  platform::toolkit::NodeRef EmergencyMessagePopupTitle;    // a node with a Label
  platform::toolkit::NodeRef EmergencyMessagePopupContent;  // a node with a Label

  using BasePopupView::Fill;
  void Fill(const EmergencyMessage& message);
  // Re-applies the texts for the current language.
  void UpdateRTLObjects() override;

private:
  void ApplyTexts();
  std::optional<EmergencyMessage> _emergencyMessage;
};
