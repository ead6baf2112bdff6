/*
 * Keeps its own copy of the notice, so that title and content can be picked again from it whenever
 * UpdateRTLObjects is called. Fill stores the copy before ApplyTexts reads it.
 */
#include "ui/popups/BaseEmergencyPopup.h"

#include "core/BaseGameSettings.h"
#include "core/TranslateText.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"

namespace {

void SetPlain(const platform::toolkit::NodeRef& ref, const std::string& text) {
  platform::toolkit::Node* node = ref.Get();
  // Remote text: shown literally, never read as markup.
  if (auto* label = node ? node->Get<platform::toolkit::Label>() : nullptr) label->SetPlainText(text);
}

}  // namespace

void BaseEmergencyPopup::Fill(const EmergencyMessage& message) {
  _emergencyMessage = message;
  // The close button's caption is a translation key, unlike the title and content, which arrive
  // already written per language.
  if (EmergencyMessageCloseButtonTranslateText)
    EmergencyMessageCloseButtonTranslateText->TranslatableTextProp().SetKey(
        message.MessageSettings.CloseButtonTranslationKey, true);
  if (EmergencyMessageCloseButton) EmergencyMessageCloseButton->SetActive(message.MessageSettings.CloseButtonActive);
  ApplyTexts();
}

void BaseEmergencyPopup::UpdateRTLObjects() { ApplyTexts(); }

void BaseEmergencyPopup::ApplyTexts() {
  // UpdateRTLObjects can be called before any Fill, when there is no notice to apply yet.
  if (!_emergencyMessage || !BaseGameSettings::Instance) return;
  const auto& byLanguage = _emergencyMessage->MessagesByLanguage();
  auto entry = byLanguage.find(BaseGameSettings::Instance->Language());
  // The default language is looked up only when the player's own has no entry.
  if (entry == byLanguage.end()) entry = byLanguage.find(BaseGameSettings::Instance->LanguageDefault);
  if (entry == byLanguage.end()) {
    platform::Log::Warning("!@! emergency notice has neither the player's nor the default language");
    return;
  }
  SetPlain(EmergencyMessagePopupTitle, entry->second.Title);
  SetPlain(EmergencyMessagePopupContent, entry->second.Content);
}
