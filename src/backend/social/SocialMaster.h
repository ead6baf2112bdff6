/*
 * Declares the component behind the port ::SocialMaster and a variant of it that replaces the
 * lookup of invitational games. Its state has two parts: the lists of pending invitations and
 * friends, and two shared pointers for the invitation and the invitational game now in hand. The
 * inline getters answer straight from these members, so their results change as soon as the
 * members do. Other masters, views and the sound player are reached through raw pointers that
 * start as null, and events carry news out to subscribers.
 */
#pragma once
// The player's social state on the menu side: the friends list (the head-to-head lines) with the friends'
// online state, the choice of friends for a private game, removing friends, the private-game
// invitations addressed to the player, and the invitational games found by code or created.
// MavoSocialMaster joins a found invitational game at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/competitions/PvPCompetitionData.h"
#include "backend/social/FriendStatus.h"
#include "backend/social/PrivateSingleGameData.h"
#include "core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "session/ports/PopupData.h"
#include "session/ports/SocialMaster.h"

// Forward declarations are enough here because the header only holds pointers to these types; a
// source file that calls through them has to include the full definitions.
class BaseGameSettings;
class BasePendingPrivateGamesPopupView;
class BasePreGameData;
class DatabaseMaster;
class IAppInviteFriendsView;
class IPopupView;
class ISoundPlayer;
class NotificationIconView;

namespace backend {

class BaseCompetitionMaster;
class PrivateGamesFirebaseManager;

// Inside this class the plain name SocialMaster means the class itself, so the port it implements
// has to be written with the leading colons.
class SocialMaster : public platform::Component, public ::SocialMaster {
public:
  using FriendsOnlineStatus = ::FriendsOnlineStatus;
  using FriendStatus = backend::FriendStatus;
  enum class InvitationType { Private, Invitational };

  // The class does not own what the Ref pointers point to: it declares no destructor and
  // destroying a raw pointer frees nothing. The objects must therefore outlive their use here.
  IAppInviteFriendsView* PrivateGameInviteFriendsViewRef = nullptr;
  DatabaseMaster* DatabaseMasterRef = nullptr;
  PrivateGamesFirebaseManager* PrivateGamesRef = nullptr;  // the invitation calls and their events
  BaseCompetitionMaster* CompetitionMasterRef = nullptr;
  BasePendingPrivateGamesPopupView* PendingPrivateGamesPopupViewRef = nullptr;
  IPopupView* PendingInvitationalGamePopupViewRef = nullptr;
  BaseGameSettings* BaseGameSettingsRef = nullptr;  // BaseGameSettings::Instance when not set
  ISoundPlayer* SoundRef = nullptr;
  std::vector<NotificationIconView*> PrivateGameNotifications;

  // EInviteFriendsSelected, EPrivateGameInviteNotificationCountUpdated, EJoinRoom, the two data-updated
  // events and CurrentInvitationPreGameData are the port's.
  Event<> EMainMenuRequested;
  Event<const std::string&> EPrivateGameAccepted;  // the invitational game's creator

  // Independent of CurrentInvitationalGame: setting or clearing one leaves the other as it is.
  // CurrentInviterID reads only this one.
  std::shared_ptr<const PrivateSingleGameData> CurrentInvitation;
  std::shared_ptr<const InvitationalGame> CurrentInvitationalGame;

  void Init();

  platform::RoutineHandle GetFriendsForPrivateGameInvite(bool userIsWaitingOnFriendsScreen);
  void FriendsListReceived(std::vector<PvPCompetitionData>& lines);
  // Static, so the conversion works from the lines it is given and cannot reach the friends list
  // of an instance.
  static std::vector<FriendStatus> PvPCompetitionDatasToFriendStatus(std::vector<PvPCompetitionData>* lines);
  void FriendOnlineStatusChanged(const std::string& userID, bool online, bool userDeleted);
  void PrivateGameInviteSelectedFriendByID(const std::string& friendID);
  void PrivateGameInviteSelectedFriends();
  bool CanInviteFriends(const std::vector<std::string>* ids) const;
  void SendGameDownloadShare();
  void RemoveFriendFromFriendListPressed(const FriendStatus& row);
  void RemoveFriendFromFriendListPressed();
  void RemoveFriendFromFriendList(const FriendStatus& row);
  void RemoveFriendFromFriendList();
  void RemoveFriendMessegeRecieved(const std::string& removedPlayer) override;
  void RefreshFriendList();
  void StopGetFriendsOnlineState() override;

  void PrivateGameFoundOnServer(const PrivateGamesData& data);
  void UpdatePrivateGameInviteNotificationCount();
  // Looks only at the pending list; an invitation held in CurrentInvitation alone does not count.
  bool HasPendingInvitations() const override { return !_pendingGameInvitations.empty(); }
  void ShowFirstGameInvitation() override;
  void ShowNextGameInvitation(bool up);
  void InvitationAccepted() override;
  void InvitationDeclined() override;
  // Without a current invitation the result is an empty string, which a caller cannot tell from an
  // invitation whose InviterID is empty.
  std::string CurrentInviterID() const override { return CurrentInvitation ? CurrentInvitation->InviterID : std::string(); }
  // The optional keeps the two cases apart: no game gives nullopt, while a game with an empty code
  // gives a present but empty string.
  std::optional<std::string> CurrentInvitationalRoomCode() const override {
    return CurrentInvitationalGame ? std::optional<std::string>(CurrentInvitationalGame->RoomCode) : std::nullopt;
  }
  void DeletePrivateGameInvitation(const std::string& roomName) override;
  void DeleteInvitationalGameInvitation(const std::string& roomName) override;
  void RemoveRoomFromPendingInvitations(const std::string& roomName);
  std::shared_ptr<const PrivateSingleGameData> GetPrivateGameStatusByRoomName(const std::string& roomName) const;
  void PrivateGameCreated(std::shared_ptr<const PrivateSingleGameData> data);
  void InvitationalGameCreated(std::shared_ptr<const InvitationalGame> game);
  void FindInvitationalGame(const std::string& roomCode) override;
  // Virtual in this class so that a derived master can decide what happens to a found game, as
  // MavoSocialMaster does.
  virtual void InvitationalGameFound(std::shared_ptr<const InvitationalGame> game);
  void InvitationalGameAccepted() override;
  // Drops only this master's reference; another holder of the shared pointer keeps the game alive.
  // CurrentInvitationalRoomCode gives nullopt from here on.
  void ClearCurrentInvitationalGame() override { CurrentInvitationalGame.reset(); }

  // Returns the live list, not a copy. Take a copy before a loop whose body may add or remove
  // invitations, since changing the vector invalidates its iterators.
  const std::vector<std::shared_ptr<const PrivateSingleGameData>>& PendingGameInvitations() const { return _pendingGameInvitations; }
  const std::vector<FriendStatus>& FriendsList() const { return _friendsList; }
  // Gives callers write access to the stored rows themselves; an edit made through it is seen by
  // the next reader of either overload.
  std::vector<FriendStatus>& FriendsList() { return _friendsList; }

protected:
  BaseGameSettings* Settings() const;
  void ShowPopupRequest(std::shared_ptr<PopupData> request);
  void CloseInvitationalPopup();
  void ShowPendingPopup(bool loading);
  void ShowGameNotFoundPopup();
  void ShowUnavailableInvitationPopup();
  void ShowRemoveFriendPopup(std::function<void()> remove);

private:
  platform::Routine GetFriendsForPrivateGameInviteCR();
  void UpdatePendingPrivateGameLobbyStatus(const PrivateSingleGameData& invitation);
  void ShowPendingGameInvitations();
  void DeleteUserFromGameInvitation(const std::string& roomName);
  bool IsPending(const std::string& roomName) const;
  std::int32_t IndexOf(const std::shared_ptr<const PrivateSingleGameData>& invitation) const;
  void RemoveRows(const std::string& id);
  void RemoveFriends(const std::vector<FriendStatus>& friends);

  bool _gettingFriendsForPrivateGame = false;
  bool _userIsWaitingOnFriendsScreen = false;
  // The elements are pointers to const, so an invitation is not edited through this list: a
  // changed one has to be put in as a new object, and holders of the old pointer keep seeing the
  // old data.
  std::vector<std::shared_ptr<const PrivateSingleGameData>> _pendingGameInvitations;
  std::int32_t _lastInvitationCount = 0;
  std::vector<FriendStatus> _friendsList;
};

// Overrides both ends of the lookup, the request and the handling of a found game, and inherits
// the rest of the social state and its handling unchanged.
class MavoSocialMaster : public SocialMaster {
public:
  // Separate from the base's PendingPrivateGamesPopupViewRef although the type is the same;
  // setting one does not set the other.
  BasePendingPrivateGamesPopupView* MavoPendingPrivateGamesPopupViewRef = nullptr;

  // A lookup that answers within this time joins without the popup ever showing.
  double ShowPendingInvitationalGamePopupDelay = 1.0;

  void FindInvitationalGame(const std::string& roomCode) override;
  void InvitationalGameFound(std::shared_ptr<const InvitationalGame> game) override;
  void ShowPendingInvitationalGamePopup();
};

}  // namespace backend
