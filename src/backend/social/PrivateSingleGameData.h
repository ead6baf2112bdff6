#pragma once
// Private and invitational game records: one private-game invitation, the reply of
// "FindMyPrivateGames"; a room joinable by its code is InvitationalGame.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "backend/layer/BaseUserData.h"
#include "core/PlayerData.h"
#include "platform/json/JsonRecord.h"
#include "session/ports/InvitationalGame.h"
#include "session/ports/BasePendingPrivateGamesPopupView.h"

class PrivateSingleGameData {
public:
  std::string RoomName;
  std::string InviterID;
  std::vector<BaseUserData> Players;  // the invited players' user documents, as the server returns them
  std::int32_t GameValueIndex = 0;
  std::int32_t TurnTimeIndex = 0;

  // One record per entry of Players, in order.
  std::vector<PlayerData> PlayerDatas() const;
  // The form the pending-invitation popup shows.
  PrivateGameInvitation ToInvitation() const { return {RoomName, InviterID, PlayerDatas(), GameValueIndex, TurnTimeIndex}; }
  std::string ToString() const;

  static constexpr auto JsonFields() {
    using R = PrivateSingleGameData;
    using platform::JsonField;
    return std::make_tuple(JsonField("RoomName", &R::RoomName), JsonField("InviterID", &R::InviterID),
                           JsonField("Players", &R::Players), JsonField("GameValueIndex", &R::GameValueIndex),
                           JsonField("TurnTimeIndex", &R::TurnTimeIndex));
  }
};

class PrivateGamesData {
public:
  std::vector<PrivateSingleGameData> MyGames;
  static constexpr auto JsonFields() { return std::make_tuple(platform::JsonField("MyGames", &PrivateGamesData::MyGames)); }
};

class FriendsListData {
public:
  std::vector<BaseUserData> friends;
};
