/*
 * Indexes the notice's entries by language once and returns that same map from then on.
 */
#include "ui/popups/EmergencyMessage.h"

#include "platform/base/Log.h"

const std::map<TranslateUtil::LanguageName, EmergencyMessageInLanguage>& EmergencyMessage::MessagesByLanguage() const {
  if (_built) return _byLanguage;
  // Set before the loop runs: entries added to MessagesInLanguages after the first call never
  // reach the map.
  _built = true;
  for (const EmergencyMessageInLanguage& entry : MessagesInLanguages) {
    const auto language = EnumFromName<TranslateUtil::LanguageName>(entry.LanguageString);
    if (!language) {
      platform::Log::Warning("!@! emergency notice: \"", entry.LanguageString, "\" is no language; entry skipped");
      continue;
    }
    _byLanguage.emplace(*language, entry);
  }
  return _byLanguage;
}
