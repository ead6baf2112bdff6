/*
 * Declares the controller that sits between the game's competition hooks, the lines view and the
 * backend manager. The hooks about charges, prizes and competition status have fixed answers here,
 * because this competition has no entry conditions, price or end of its own. The real work is in
 * GameStarted, GameEnded and the refresh pair RefreshRequested and OnRefreshed.
 */
#pragma once
// The head-to-head competition ("PvPCompetition"): counts the private and invitational two-player games
// against a friend and keeps the lines view fresh.
#include <memory>
#include <string>
#include <vector>

#include "backend/competitions/BaseSingleCompetitionController.h"
#include "backend/competitions/PvPSingleCompetitionFirebaseManager.h"
#include "backend/social/FriendStatus.h"

// Declared only by name, since the header uses these types through pointers and references; the
// source file includes the full definitions.
class BaseGameClient;
class BaseLocalStorage;
namespace InfrMultiplayer {
class BaseMultiplayerMaster;
}
class DatabaseMaster;
class FacebookMaster;
class IPvPCompetitionView;

namespace backend {

class SocialMaster;

class PvPSingleCompetitionController : public BaseSingleCompetitionController {
public:
  // The storage key of the current opponent's id. Under a changed key, an id stored earlier would
  // no longer be found.
  static constexpr const char* OPPONENT_ID_KEY = "opponentIDKey";

  // Plain pointers that the controller does not delete. Set them before Init, which subscribes to
  // the events of those present, and keep the objects alive as long as the controller uses them.
  DatabaseMaster* DatabaseMasterRef = nullptr;
  FacebookMaster* FacebookMasterRef = nullptr;
  InfrMultiplayer::BaseMultiplayerMaster* MultiplayerMasterRef = nullptr;
  SocialMaster* SocialMasterRef = nullptr;
  BaseLocalStorage* LocalStorageRef = nullptr;
  IPvPCompetitionView* ViewRef = nullptr;
  PvPSingleCompetitionFirebaseManager* CompDBRef = nullptr;

  std::string CompetitionListingName() const override { return "PvPCompetition"; }
  void Init() override;
  bool IsCompetitionClearedForPlay(const BasePreGameData&) override { return true; }
  // False in all three overrides leaves the regular charge and prize in force.
  bool IsCompetitionOverridingRegularCharge(const BaseGameData&) override { return false; }
  bool IsCompetitionOverridingRegularCharge(std::int32_t) override { return false; }
  bool IsCompetitionOverridingRegularPrize(std::int32_t) override { return false; }
  bool GameStarted(const BaseGameData& gameData, const std::string& playerID) override;
  bool GameEnded(const BaseGameData& gameData, const std::string& playerID) override;
  void GettingCompetitionStatus() override {}
  // The competition reads no details and never asks for a later listing.
  std::int64_t GotCompetitionStatus(const BaseCompetitionStatus&, std::int64_t) override { return 0; }
  void ActivateCompetition() override {}
  void DeactivateCompetition() override {}
  void GotCompetitionEndedStatus() override {}
  bool DisableAIAdditionTime() override { return false; }
  BaseAnalyticsMaster::UIGameStartEventType GetAnalyticsGameStartEventType() override {
    return BaseAnalyticsMaster::UIGameStartEventType::PvPGame;
  }

  void PlayerJoined(const BaseGameClient& client);
  void RefreshRequested();
  void OnRefreshed();
  void CreatePvPCompetition(const std::string& opponentUserID);

  void GetFriendsList();
  void StopGetFriendsOnlineStatus();
  void RemoveFriendsFromFriendsList(const std::vector<FriendStatus>& friends);
  void DeletePvPDataLocalOnly(const std::string& opponentID);
  PvPCompetitionData* GetPvPCompetitionDataByOpponentID(const std::string& opponentID);

  // Empty when the last started game did not have exactly two active clients.
  std::string OpponentID() const;
  void SetOpponentID(const std::string& id);
  bool IsRefreshing() const { return _isRefreshing; }

private:
  std::string MyUserID() const;

  // On from an accepted RefreshRequested until OnRefreshed; meanwhile further requests are
  // dropped.
  bool _isRefreshing = false;
  // Used only while LocalStorageRef is null.
  std::string _opponentIDWithoutStorage;
};

}  // namespace backend
