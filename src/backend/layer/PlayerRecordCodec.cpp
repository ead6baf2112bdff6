/*
 * Writes and reads the player record through the same JsonFields list, so a field added there
 * reaches both directions.
 */
#include "backend/layer/PlayerRecordCodec.h"

#include "backend/layer/BackendJson.h"
#include "platform/base/Log.h"

std::string PlayerRecordCodec::ToJson(const PlayerData& player) {
  std::string text;
  platform::JsonWriter writer(text);
  writer.BeginObject();
  // The comma fold runs left to right, so each key is written directly before its value.
  std::apply([&](const auto&... field) { ((writer.PlainKey(field.Name), platform::WriteJsonValue(writer, player.*(field.Member))), ...); },
             JsonFields());
  writer.EndObject();
  return text;
}

std::shared_ptr<PlayerData> PlayerRecordCodec::FromJson(const std::string& json) {
  try {
    auto player = std::make_shared<PlayerData>();
    BackendJson::ReadFields(BackendJson::ParseObject(json), *player, JsonFields());
    // Only a ReplyFormatError turns into null; an exception of another type passes on to the
    // caller.
    return player;
  } catch (const ReplyFormatError& e) {
    platform::Log::Warning("!@! The stored player record is unreadable: ", e.what());
    return nullptr;
  }
}
