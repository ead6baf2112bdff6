#pragma once
// The player's language as the widgets ask for it (the settings' stored choice).
#include "core/BaseGameSettings.h"

inline bool IsHebrewLanguage() {
  return BaseGameSettings::Instance && BaseGameSettings::Instance->Language() == TranslateUtil::LanguageName::Hebrew;
}
