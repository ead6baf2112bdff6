#pragma once
// A popup whose content exists once per language: on each show only the container of the player's
// language is active.
#include <vector>

#include "core/TranslateUtil.h"
#include "platform/toolkit/NodeRef.h"
#include "ui/popups/BasePopupView.h"

class BaseLanguageSensetivePopup : public BasePopupView {
public:
  struct LanguageContainer {
    TranslateUtil::LanguageName LanguageName = TranslateUtil::LanguageName::English;
    platform::toolkit::NodeRef Container;
  };
  std::vector<LanguageContainer> LanguageContainers;  // scene data

  bool ShowPopup() override;
};
