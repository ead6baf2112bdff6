#pragma once
// The head-to-head lines on the backend ("GetMyPvPData", "CreatePvPData", "DeletePvPData",
// "RegisterPvPVictory") and the online state of the opponents, which are the player's friends.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/competitions/BaseSingleCompetitionFirebaseManager.h"
#include "backend/competitions/PvPCompetitionData.h"
#include "backend/layer/FirebaseAsyncOperationsLayer.h"
#include "core/Event.h"
#include "platform/engine/Routine.h"

namespace backend {

class PvPSingleCompetitionFirebaseManager : public BaseSingleCompetitionFirebaseManager {
public:
  using PvPCompetitionData = backend::PvPCompetitionData;

  static constexpr std::int32_t RETRY_AMOUNT = 2;
  static constexpr double GET_TIME_LIMIT_SECONDS = 6;
  static constexpr double CREATE_DELETE_TIME_LIMIT_SECONDS = 10;
  static constexpr double VICTORY_TIME_LIMIT_SECONDS = 15;

  FirebaseAsyncOperationsLayer* FirebaseLayerRef = nullptr;  // the layer's Instance when not set

  Event<> ERefreshed;
  Event<std::vector<PvPCompetitionData>&> EGotFriendsList;  // the lines themselves (sorted in place by the reader)
  Event<const std::string&, bool, bool> EFriendOnlineStateChanged;  // userID, online, userDeleted
  Event<const std::optional<std::string>&> EFriendRemoved;           // the opponent on success, none on failure

  std::vector<PvPCompetitionData> PvPCompetitionDatas;

  platform::RoutineHandle GetPvPDatas(const std::string& myUserID);
  platform::RoutineHandle CreatePvPCompetition(const std::string& myUserID, const std::string& opponentID);
  platform::RoutineHandle DeletePvPCompetition(const std::string& myUserID, const std::string& opponentID, bool isFriendFBID);
  platform::RoutineHandle RegisterVictory(const std::string& opponentID, const std::string& myUserID, bool isRetry);
  void UpdateEndGame(const std::string& myUserID, const std::string& opponentUserID, bool iWon);
  void AddPvPDataToLocalOnly(const std::string& myUserID, const std::string& opponentID);
  void DeletePvPDataLocalOnly(const std::string& opponentID);
  PvPCompetitionData* GetPvPCompetitionDataByOpponentID(const std::string& opponentID);
  void StopGetFriendsOnlineStatus();

  // For tests: the followed users and when each counts as offline (UTC ticks).
  const std::map<std::string, std::int64_t>& OnlineStateExpiryByID() const { return _playerOnlineStateExpiryByID; }

protected:
  void Update() override;

private:
  platform::Routine GetPvPDatasCR(std::string myUserID);
  platform::Routine CreatePvPCompetitionCR(std::string myUserID, std::string opponentID);
  platform::Routine DeletePvPCompetitionCR(std::string myUserID, std::string opponentID, bool isFriendFBID);
  platform::Routine RegisterVictoryCR(std::string opponentID, std::string myUserID, bool isRetry);
  platform::Routine WaitForReady();

  void AddUserOnlineStateListener(const std::string& userID);
  void OnUserOnlineStateChanged(const std::string& userID, const FirebaseAsyncOperationsLayer::FirestoreUserOnlineStateData& state);
  PvPCompetitionData NewLocalLine(const std::string& myUserID, const std::string& opponentID) const;
  std::int64_t ExpiryTicks() const;
  std::int64_t UtcNow() const;
  double Now() const;
  FirebaseAsyncOperationsLayer* Layer() const;

  std::int32_t _registerVictoryRetryCount = RETRY_AMOUNT;
  bool _inited = false;
  std::map<std::string, std::int64_t> _playerOnlineStateExpiryByID;
};

}  // namespace backend
