#pragma once
// A view that the menu feeds with every change of the local player's record (the profile strip, the
// avatar screen). hardSet: the change was not the player's doing, so it shows at once.
class PlayerData;

class IPlayerInfoView {
public:
  virtual ~IPlayerInfoView() = default;
  virtual void UpdatePlayerData(const PlayerData& player, const PlayerData* previousPlayerData, bool hardSet) = 0;
};
