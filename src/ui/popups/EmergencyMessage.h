#pragma once
// The remote emergency notice as the emergency popup shows it (read from its JSON document at start):
// settings for the close button and the builds it targets, and a title and content per language.
#include <map>
#include <string>
#include <vector>

#include "core/TranslateUtil.h"

struct EmergencyMessageSettings {
  bool CloseButtonActive = false;
  std::string CloseButtonTranslationKey;
  std::vector<std::string> IncludedVersionNumbers;
  std::vector<std::string> IncludedVersionNames;
};

struct EmergencyMessageInLanguage {
  std::string LanguageString;  // a language's member name: "English", "Hebrew", ...
  std::string Title;
  std::string Content;
};

struct EmergencyMessage {
  EmergencyMessageSettings MessageSettings;
  std::vector<EmergencyMessageInLanguage> MessagesInLanguages;

  // Entries by language, built on first use; a name that is no language is skipped, and the first
  // entry of a language wins.
  const std::map<TranslateUtil::LanguageName, EmergencyMessageInLanguage>& MessagesByLanguage() const;

private:
  mutable std::map<TranslateUtil::LanguageName, EmergencyMessageInLanguage> _byLanguage;
  mutable bool _built = false;
};
