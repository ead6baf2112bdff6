#pragma once
// Competitions a seat may be listed in (head-to-head lines, high-score tables); each may change the
// regular entry fee, reward or computer-player filling of a game.
#include <optional>
#include <string>
#include <vector>

#include "core/Event.h"
#include "session/ports/PvPCompetitionData.h"

class BaseGameData;
class BasePreGameData;

class BaseCompetitionMaster {
public:
  using Listing = std::optional<std::vector<std::string>>;

  virtual ~BaseCompetitionMaster() = default;

  // True when a listed competition replaces the regular entry fee for this game.
  virtual bool IsCompetitionOverrideRegularCharge(const BaseGameData& gameData, const Listing& competitionListing) = 0;
  // True when the regular entry fee applies (always without a listing).
  virtual bool GameStarted(const BaseGameData& gameData, const std::string& playerID, const Listing& competitionListing) = 0;
  // True when the regular reward applies (always without a listing).
  virtual bool GameEnded(const BaseGameData& gameData, const std::string& playerID, const Listing& competitionListing) = 0;
  // True when a listed competition disables the addition of computer players.
  virtual bool DisableAIAdditionTime(const Listing& competitionListing) = 0;

  // Head-to-head lines, read by the round-over view and its game-over popup.
  // The first line against that opponent, or none.
  virtual std::optional<PvPCompetitionData> GetPvPCompetitionDataByOpponentID(const std::string& /*opponentID*/) const {
    return std::nullopt;
  }

  // Invitations and joining: the flow controller's entry check of a game whose request lists
  // competitions (false: a listed competition refuses it).
  virtual bool IsCompetitionClearedForPlay(const BasePreGameData& /*preGameData*/) { return true; }
  // Friends and the listing, for the flow controller: the listing fetched once the player's data is
  // loaded; a head-to-head line deleted (the friend's id, none when the deletion failed).
  virtual void GetCompetitionStatus() {}
  Event<const std::optional<std::string>&> EFriendRemoved;
};
