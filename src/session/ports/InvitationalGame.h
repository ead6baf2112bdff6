#pragma once
// A room joinable by its code: the room, the code, the game's indexes and its creator. The backend
// registers and finds these; the pending-invitation popup and the waiting room show them.
#include <cstdint>
#include <string>

#include "core/PlayerData.h"

class InvitationalGame {
public:
  std::string RoomName;
  std::string RoomCode;
  std::int32_t GameValueIndex = 0;
  std::int32_t TurnTimeIndex = 0;
  PlayerData CreatorUserData;

  std::string ToString() const {
    return "CreatorUserData: " + CreatorUserData.ToString() + ", RoomCode: " + RoomCode +
           ", GameValueIndex: " + std::to_string(GameValueIndex) + ", TurnTimeIndex: " + std::to_string(TurnTimeIndex);
  }
};
