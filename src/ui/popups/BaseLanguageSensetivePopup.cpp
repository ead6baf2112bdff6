/*
 * Switches the language containers before the base opens the popup, and does so even if it is
 * already open; without game settings it falls back to English.
 */
#include "ui/popups/BaseLanguageSensetivePopup.h"

#include "core/BaseGameSettings.h"
#include "platform/toolkit/Node.h"

bool BaseLanguageSensetivePopup::ShowPopup() {
  const auto language =
      BaseGameSettings::Instance ? BaseGameSettings::Instance->Language() : TranslateUtil::LanguageName::English;
  for (const LanguageContainer& entry : LanguageContainers)
    if (platform::toolkit::Node* node = entry.Container.Get()) node->SetActive(entry.LanguageName == language);
  return BasePopupView::ShowPopup();
}
