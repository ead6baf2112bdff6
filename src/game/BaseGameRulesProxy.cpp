/*
 * Looks up rules sets by preset number; the map owns them, so Init invalidates every reference
 * GetRules has handed out.
 */
#include "game/BaseGameRulesProxy.h"

#include "game/DictionaryText.h"
#include "game/GameDataError.h"

void BaseGameRulesProxy::Init() { _rulesSets.clear(); }

const BaseRulesSet& BaseGameRulesProxy::GetRules(std::int32_t preset) const {
  auto entry = _rulesSets.find(preset);
  if (entry == _rulesSets.end()) throw GameDataError(dictionary_text::Concat("rules preset ", preset, " is not registered"));
  return *entry->second;
}
