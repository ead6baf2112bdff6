/*
 * Turns the stored user record into a reduced player profile for display and a key-value map for
 * writing.
 */
#include "backend/layer/BaseUserData.h"

PlayerData BaseUserData::ToPartialPlayerData() const {
  PlayerData player;
  player.DatabaseID = objectId;
  player.FullName = PlayerName;
  player.ImageUrl = PlayerImageURL;
  player.XP = XP;
  player.Score = Score;
  player.GoldCoins = GoldCoins;
  return player;
}

DocumentMap BaseUserData::ToKeyValDictionary() const {
  DocumentMap map;
  // The comma fold runs left to right, which gives the map its key order.
  std::apply([&](const auto&... field) { (map.Set(std::string(field.Name), DocumentValue(this->*(field.Member))), ...); },
             JsonFields());
  map.Set(UPDATED_AT, DocumentValues::CurrentTimestamp());
  return map;
}
