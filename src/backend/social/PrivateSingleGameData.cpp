/*
 * Converts the invited players' user documents into the game's own player records and gives a
 * one-line text form of an invitation.
 */
#include "backend/social/PrivateSingleGameData.h"

std::vector<PlayerData> PrivateSingleGameData::PlayerDatas() const {
  std::vector<PlayerData> players;
  players.reserve(Players.size());
  for (const BaseUserData& user : Players) {
    // The fields are named differently on each side; objectId becomes DatabaseID, the ID that
    // SocialMaster compares with InviterID.
    PlayerData player;
    player.FacebookId = user.PlayerFaceBookId;
    player.FullName = user.PlayerName;
    player.ImageUrl = user.PlayerImageURL;
    player.XP = user.XP;
    player.Score = user.Score;
    player.DatabaseID = user.objectId;
    players.push_back(std::move(player));
  }
  return players;
}

std::string PrivateSingleGameData::ToString() const {
  std::string players;
  // Each player is followed by a separator, so a non-empty list ends in ", ".
  for (const BaseUserData& user : Players) players += user.ToString() + ", ";
  return "RoomName: " + RoomName + ", InviterID: " + InviterID + ", GameValueIndex: " + std::to_string(GameValueIndex) +
         ", TurnTimeIndex: " + std::to_string(TurnTimeIndex) + ", Players: " + players;
}
