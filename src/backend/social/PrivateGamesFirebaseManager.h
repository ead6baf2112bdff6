#pragma once
// The backend side of playing with people one knows: private-game invitations (register, find, follow,
// decline, delete) and invitational rooms joined by a numeric code. It sits on the facade's object; the
// player-data master forwards its calls and events of the same names here.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "backend/layer/DocumentValue.h"
#include "backend/layer/FirebaseProcess.h"
#include "backend/social/PrivateSingleGameData.h"
#include "core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class BaseFirebaseManager;
class FirebaseAsyncOperationsLayer;

namespace backend {

class PrivateGamesFirebaseManager : public platform::Component {
public:
  static constexpr const char* INVITATIONAL_GAMES_REF = "PrivateGames/InvitationalGames/Rooms/";
  static constexpr double TIME_LIMIT_SECONDS = 10;
  // A room code the server refuses (taken) is tried again with a fresh one this many times.
  static constexpr std::int32_t ROOM_CODE_RETRIES = 3;

  BaseFirebaseManager* FirebaseManagerRef = nullptr;         // the active user document
  FirebaseAsyncOperationsLayer* FirebaseLayerRef = nullptr;  // the layer's Instance when not set

  Event<std::shared_ptr<const PrivateSingleGameData>> EPrivateGameCreated;  // null on failure
  Event<const PrivateGamesData&> EPrivateGameFound;                         // empty on failure
  Event<const std::string&> EPlayerRemovedFromPrivateRoom;
  Event<std::shared_ptr<const InvitationalGame>> EInvitationalGameCreated;  // null on failure
  Event<std::shared_ptr<const InvitationalGame>> EInvitationalGameFound;    // null when none has the code

  void Init();
  // The one on the facade's object; null when there is none.
  static PrivateGamesFirebaseManager* BesideFacade(BaseFirebaseManager* facade);

  platform::RoutineHandle CreatePrivateGameInvitation(const std::string& roomName, const std::vector<std::string>& participantsIDs,
                                                      const std::string& inviterID, const std::string& playerName,
                                                      std::int32_t gameValueIndex, std::int32_t turnTimeIndex);
  platform::RoutineHandle FindMyPrivateGames();
  // Sent at once and not awaited; nothing is sent while the layer is not ready.
  void DeletePrivateGame(const std::string& roomName);
  void PrivateGameInvitationDeclined(const std::string& roomName, const std::string& rejecterID);
  void DeleteInvitationalGame(const std::string& roomName);

  void SetPrivateGameDBListeners(const std::vector<PrivateSingleGameData>& pendingGames);
  void SetSinglePrivateGameDBListener(const std::string& roomName, bool doAdd);
  void PrivateGameRoomRemovedCallback(const std::string& roomName);
  const std::vector<std::string>& FollowedRooms() const { return _privateGamesListeners; }

  platform::RoutineHandle CreateInvitationalGame(const std::string& userObjectId, const std::string& roomName,
                                                 std::int32_t gameValueIndex, std::int32_t turnTimeIndex,
                                                 const PlayerData& creatorData);
  std::string GenerateRandomRoomShortCode();
  platform::RoutineHandle GetInvitationalGameByRoomCode(const std::string& roomCode);
  platform::RoutineHandle GetInvitationalGameByRoomName(const std::string& roomName);

  void SeedRandom(std::uint64_t seed) { _random.seed(seed); }
  // An InvitationalGame from a stored registration; none when it is not a readable one.
  static std::shared_ptr<const InvitationalGame> ReadInvitationalGame(const DocumentMap& document, const std::string* roomCode);

private:
  platform::Routine CreatePrivateGameInvitationCR(DocumentMap request);
  platform::Routine FindMyPrivateGamesCR();
  platform::Routine CreateInvitationalGameCR(DocumentMap request, InvitationalGame game);
  platform::Routine GetInvitationalGameCR(std::string roomCode, std::string roomName);
  platform::Routine WaitForReady();
  bool IsReady() const;
  std::string ActiveUserID() const;
  double Now() const;
  FirebaseAsyncOperationsLayer* Layer() const;

  std::vector<std::string> _privateGamesListeners;
  std::string _invitationalToStringFormat;
  std::mt19937_64 _random{std::random_device{}()};
};

}  // namespace backend
