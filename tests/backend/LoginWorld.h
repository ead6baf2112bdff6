#pragma once
// A device of the game with its login side: the backend world's device plus the login master, the
// player-data master, the statistics manager and the state-machine driver, with small stand-ins for the
// views they open (account choice, sync-code screen, statistics screen, popups).
//
// The state-machine driver keeps one process-wide list of flows; a device drives only its own, so each
// call below first makes its device the active one.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BackendWorld.h"
#include "backend/account/AppleAuthMaster.h"
#include "backend/account/DatabaseMaster.h"
#include "backend/account/FacebookMaster.h"
#include "backend/account/GameStatsManager.h"
#include "backend/account/LoginMaster.h"
#include "core/AsyncFlowController.h"
#include "core/NonHumanPlayerInfoGenerator.h"
#include "session/ports/BaseGameStatsView.h"
#include "session/ports/IBaseSyncCodeView.h"
#include "session/ports/IPopupManager.h"
#include "session/ports/ISyncAccountView.h"

namespace backend_test {

class ChoicePopup : public ISyncAccountView {
public:
  std::function<void()> Top, Bottom, Cancel;
  PlayerData TopRecord, BottomRecord;
  bool Pending = false, Mandatory = false;
  int Fills = 0;
  void FillSyncAccount(std::function<void()> top, std::function<void()> bottom, std::function<void()> cancel,
                       const PlayerData& topRecord, const PlayerData& bottomRecord) override {
    Top = std::move(top), Bottom = std::move(bottom), Cancel = std::move(cancel);
    TopRecord = topRecord, BottomRecord = bottomRecord;
    ++Fills;
  }
  void SetSyncAccountPopupState(bool pending, bool mandatory) override { Pending = pending, Mandatory = mandatory; }
  void SetIsSyncAccountPopupDisplayAllowed(bool) override {}
  void Fill(const PopupData&) override {}
  bool ShowPopup() override { return true; }
};

class SyncCodeScreen : public IBaseSyncCodeView {
public:
  int EnterIDs = 0;
  void EnterIDPressed() override { ++EnterIDs; }
};

class StatsScreen : public BaseGameStatsView {
public:
  int Rows = 0, HistoryRefreshes = 0, Shown = 0;
  UserGameStats Last;
  void Init(std::int32_t rows) override { Rows = rows; }
  void GotPlayerStats(const UserGameStats& stats) override { Last = stats, ++Shown; }
  void UpdateGameHistoryDataEntries() override { ++HistoryRefreshes; }
};

// Records every popup shown or closed: "show syncfailed/cannotsyncwiththisid", "show view Choice", ...
class PopupRecorder : public IPopupManager {
public:
  std::vector<std::string> Lines;
  void ShowPopup(std::shared_ptr<PopupData> data, bool) override { Lines.push_back("show " + data->TitleKey + "/" + data->ContentKey); }
  void ShowPopup(IPopupView& view, bool) override { Lines.push_back("show view " + view.popupName); }
  void ClosePopup(IPopupView& view) override { Lines.push_back("close view " + view.popupName); }
  void ClosePopup(const PopupData& data) override { Lines.push_back("close " + data.TitleKey); }
  bool Saw(const std::string& line) const;
};

class LoginDevice {
public:
  // deviceId: this device's raw identifier; its published hash is made from it.
  LoginDevice(World& world, const std::string& name, const std::string& deviceId);
  // The same device started again: the preference store of its earlier run.
  LoginDevice(World& world, const std::string& name, const std::string& deviceId,
              std::shared_ptr<platform::MemoryPreferenceStore> store);
  ~LoginDevice();

  // Makes this device's flow the only one driven and its popup recorder the popup manager.
  void Activate();
  // The start-up: the masters' Init in their order, the driver's Init, then the initial login.
  // Returns what InitialLogin returned.
  bool Start();
  // Frames through the games-service wait (5 s of game time), then frames without game time until the
  // flow rests (LoggedIn or LoggedOut with nothing pending). False when it did not come to rest.
  bool RunLogin();
  bool Settle(const std::function<bool()>& done);
  void Advance(double seconds);
  bool Resting() const;
  void Frame() { Activate(); D.Frame(); }
  backend::LoginMaster::LoginState FlowState() const { return Login->CurrentState(); }
  // The account's user document as the server holds it now.
  std::optional<DocumentMap> ServerDocument(const std::string& path);
  bool Saw(const std::string& line) const;
  int CountOf(const std::string& line) const;

  Device& D;
  std::string DeviceId;
  std::string UniqueIdentifier;
  backend::LoginMaster* Login = nullptr;
  backend::DatabaseMaster* Database = nullptr;
  backend::GameStatsManager* Stats = nullptr;
  backend::AppleAuthMaster* Apple = nullptr;
  backend::FacebookMaster* Facebook = nullptr;
  NonHumanPlayerInfoGenerator* Avatars = nullptr;
  AsyncFlowController* Driver = nullptr;
  ChoicePopup Choice;
  SyncCodeScreen SyncCode;
  StatsScreen StatsView;
  PopupRecorder Popups;
  std::vector<std::string> Log;  // "complete LoginOnly", "data ready new", "connected", "changed", "state DeviceLogin"

  static inline std::vector<LoginDevice*> All;
};

}  // namespace backend_test
