/*
 * Stores and restores a game request in two forms: the score-limit index under its short key, and
 * the full field list as JSON text.
 */
#include "game/MavoPreGameData.h"

#include "game/SerializerHelper.h"
#include "platform/base/Log.h"

void MavoPreGameData::SerializeLocal(SerializedDictionary& dictionary) const {
  SerializerHelper::SerializeProperty(dictionary, SCORE_LIMIT_INDEX_KEY, ScoreLimitIndex);
}

void MavoPreGameData::DeserializeLocal(const SerializedDictionary& dictionary) {
  // A dictionary without the key gives index 2, not the member's initial 0.
  ScoreLimitIndex = SerializerHelper::GetValueByKey<std::int32_t>(dictionary, SCORE_LIMIT_INDEX_KEY, 2);
}

std::string MavoPreGameData::SerializeToStr() const { return platform::ToJsonText(*this); }

void MavoPreGameData::DeserializeFromStr(const std::string& text) {
  try {
    platform::OverwriteFromJsonText(text, *this);
  } catch (const platform::JsonReadError& error) {
    // The error stops here, so the caller learns of bad text only through the log.
    platform::Log::Error("error DeserializeFromStr preGamedata: ", error.what());
  }
}
