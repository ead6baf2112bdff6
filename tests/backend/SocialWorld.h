#pragma once
// Devices with the social side of the backend on top of the backend world's devices: the invitation
// calls, the inbox, the competitions and the social master, each device with its own scene, player
// record and recording views. The player-data master is a small stand-in over the facade's active user
// document (the real one lives with the login work).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BackendWorld.h"
#include "backend/competitions/BaseCompetitionMaster.h"
#include "backend/competitions/CompetitionStatusFirebaseManager.h"
#include "backend/competitions/PeriodicHighScoreSingleCompetitionController.h"
#include "backend/competitions/PvPSingleCompetitionController.h"
#include "backend/social/FirebaseNetworkMessageMaster.h"
#include "backend/social/PrivateGamesFirebaseManager.h"
#include "backend/social/SocialMaster.h"
#include "backend/social/SocialViews.h"
#include "game/MavoGlobalClassFactory.h"
#include "DocumentDatabaseMaster.h"
#include "SocialScene.h"
#include "session/ports/IAppInviteFriendsView.h"
#include "session/ports/IPeriodicHighScoreView.h"
#include "session/ports/IPopupManager.h"
#include "session/ports/IPvPCompetitionView.h"

namespace backend_test {

// Popups and toasts as lines: "toast 0hasdeclinedyourinvitation Ann", "popup gameunavailable", "show view", "close view".
class RecordingPopups : public IPopupManager {
public:
  // Shows and closes share this list in call order, while Requests holds just the data of non-null
  // ShowPopup requests, so the same index need not mean the same popup.
  std::vector<std::string> Lines;
  std::vector<std::shared_ptr<PopupData>> Requests;
  void ShowPopup(std::shared_ptr<PopupData> data, bool) override;
  void ShowPopup(IPopupView& view, bool) override { Lines.push_back("show " + view.popupName); }
  void ClosePopup(IPopupView& view) override { Lines.push_back("close " + view.popupName); }
  void ClosePopup(const PopupData& data) override { Lines.push_back("close " + data.TitleKey); }
  bool Saw(const std::string& line) const { return std::find(Lines.begin(), Lines.end(), line) != Lines.end(); }
};

class RecordingFriendsView : public IAppInviteFriendsView {
public:
  // Holds the latest full list; a change to a single friend does not reach it until the next Fill.
  std::vector<backend::FriendStatus> Rows;
  // Stands for the player's selection. It starts empty and no method here adds to it, so a test
  // has to put friends in directly.
  std::vector<backend::FriendStatus> Selected;
  int Fills = 0;
  void Fill(const std::vector<backend::FriendStatus>& friends, bool) override {
    Rows = friends;
    ++Fills;
  }
  void UpdateOneFriend(const backend::FriendStatus&) override {}
  void SetLoading() override {}
  void SelectNone() override { Selected.clear(); }
  std::vector<backend::FriendStatus> GetSelectedFriends() const override { return Selected; }
};

class RecordingPendingPopup : public backend::BasePendingPrivateGamesPopupView {
public:
  // RecordingPopups writes popupName after "show" or "close", so the name has to be set for those
  // lines to be told apart.
  RecordingPendingPopup() { popupName = "PendingPrivateGames"; }
  // A copy of the latest invitation, not reset when that one is accepted or declined; a value here
  // does not prove that the popup is still open.
  std::optional<PrivateGameInvitation> Shown;
  std::optional<InvitationalGame> ShownGame;
  std::int32_t Count = 0;
  void Fill(const PopupData&) override {}
  bool ShowPopup() override { return true; }
  void SetLoading() override {}
  void SetGameData(const PrivateGameInvitation& invitation, std::int32_t, std::int32_t) override { Shown = invitation; }
  void SetGameData(const InvitationalGame& game) override { ShownGame = game; }
  void PrivateGameInviteNotificationCountUpdated(std::int32_t count) override { Count = count; }
};

class PlainPopupView : public IPopupView {
public:
  PlainPopupView() { popupName = "PendingInvitationalGame"; }
  void Fill(const PopupData&) override {}
  bool ShowPopup() override { return true; }
};

class RecordingHighScoreView : public IPeriodicHighScoreView {
public:
  struct PhaseTimes {
    std::int64_t timeToDailyPhaseEndMS = 0;
    std::int64_t timeToWeeklyPhaseEndMS = 0;
  };
  int Fills = 0;
  // Empty until a status arrives, which tells "no status yet" from phase ends of 0 ms.
  std::optional<PhaseTimes> Status;
  std::optional<backend::PlayerHighScoreData> Player;
  std::vector<backend::PlayerHighScoreData> Daily, Weekly, AllTime;
  void GotCompetitionStatus(std::int64_t daily, std::int64_t weekly) override { Status = PhaseTimes{daily, weekly}; }
  void RefreshRequested() override {
    if (WaitingForRefresh) return;
    // The flag is set before the event so that a handler that fills the lists at once can clear
    // it; set afterwards, it would stay true and block later refreshes.
    WaitingForRefresh = true;
    ERefreshRequested();
  }
  void FillHighScoreLists(const std::optional<backend::PlayerHighScoreData>& player,
                          const std::vector<backend::PlayerHighScoreData>& daily,
                          const std::vector<backend::PlayerHighScoreData>& weekly,
                          const std::vector<backend::PlayerHighScoreData>& allTime) override {
    WaitingForRefresh = false;
    Player = player;
    Daily = daily;
    Weekly = weekly;
    AllTime = allTime;
    ++Fills;
  }
};

// Construction wires the objects but signs nobody in; Login does that. Handlers and scene
// references hold addresses of members, so a device must not be copied or moved, and the Device
// passed in has to outlive it.
class SocialDevice {
public:
  explicit SocialDevice(Device& device);

  // Signs up, reads the user documents, names the player and announces the login.
  void Login(const std::string& name);
  std::string ID() const { return Base.ObjectId(); }

  Device& Base;
  std::shared_ptr<DatabaseMaster> Database;
  // Login raises this itself; the constructor's handler then starts the competition listing and
  // the invitation search.
  Event<> DatabaseConnected;
  RecordingPopups Popups;
  RecordingFriendsView FriendsView;
  RecordingPendingPopup PendingPopup;
  PlainPopupView InvitationalPopup;
  RecordingHighScoreView HighScoreView;
  IPvPCompetitionView PvPView;
  MavoGlobalClassFactory Factory;

  // These point to the components that BuildSocial made in the device's scene; the constructor
  // fills them in, and this class does not delete them.
  backend::PrivateGamesFirebaseManager* PrivateGames = nullptr;
  backend::FirebaseNetworkMessageMaster* Messages = nullptr;
  backend::CompetitionStatusFirebaseManager* Listing = nullptr;
  backend::BaseCompetitionMaster* Competitions = nullptr;
  backend::PvPSingleCompetitionFirebaseManager* PvPManager = nullptr;
  backend::PvPSingleCompetitionController* PvP = nullptr;
  backend::PeriodicHighScoreSingleCompetitionFirebaseManager* HighScores = nullptr;
  backend::MavoPeriodicHighScoreSingleCompetitionController* HighScore = nullptr;
  backend::MavoSocialMaster* Social = nullptr;

  std::vector<std::string> Events;  // "EJoinRoom room 0 inviter", "EFriendRemovedReceived id", ...
  // Finds the exact line anywhere since the last Events.clear(), so clear first when an earlier
  // identical line could satisfy the check.
  bool Saw(const std::string& line) const { return std::find(Events.begin(), Events.end(), line) != Events.end(); }

  // Makes this device's process-wide instances current, then one frame.
  void Use();
  void Frame();
  bool Settle(const std::function<bool()>& done);
};

}  // namespace backend_test
