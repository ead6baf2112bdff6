/*
 * Builds one test device with its login side in a scene, connects the components to each other and
 * to the world's device, and turns their events into lines of text in Log. The constructor creates
 * and connects; Start then runs the Init calls and the initial login, and RunLogin drives the
 * device until its flow rests. The list All, the registered flows and IPopupManager::Instance are
 * shared by the whole process, so the calls that drive a device go through Activate first, which
 * lets several devices take turns in one test.
 */
#include "LoginWorld.h"

#include <algorithm>

#include "core/Hasher.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace backend_test {

namespace {
std::string Flag(bool b) { return b ? "true" : "false"; }
}  // namespace

bool PopupRecorder::Saw(const std::string& line) const { return std::find(Lines.begin(), Lines.end(), line) != Lines.end(); }

// Delegates with a null store, which makes the other constructor add a new device to the world
// instead of restarting one.
LoginDevice::LoginDevice(World& world, const std::string& name, const std::string& deviceId)
    : LoginDevice(world, name, deviceId, nullptr) {}

LoginDevice::LoginDevice(World& world, const std::string& name, const std::string& deviceId,
                         std::shared_ptr<platform::MemoryPreferenceStore> store)
    : D(store ? world.RestartDevice(name, std::move(store)) : world.AddDevice(name)),
      DeviceId(deviceId),
      UniqueIdentifier(Hasher::Hash(deviceId)) {
  // Being in All is what lets another device's Activate find this flow and unregister it.
  All.push_back(this);
  D.Use();
  D.Runner.GetScene().Build([&] {
    platform::GameObject& object = D.Runner.GetScene().CreateObject("Login " + name);
    Avatars = &object.AddComponent<NonHumanPlayerInfoGenerator>();
    Apple = &object.AddComponent<backend::AppleAuthMaster>();
    Facebook = &object.AddComponent<backend::FacebookMaster>();
    Login = &object.AddComponent<backend::LoginMaster>();
    Database = &object.AddComponent<backend::DatabaseMaster>();
    Stats = &object.AddComponent<backend::GameStatsManager>();
    Driver = &object.AddComponent<AsyncFlowController>();
  });
  Avatars->MaleAvatarURLs = {"avatar:m1"};
  Avatars->FemaleAvatarURLs = {"avatar:f1"};
  Apple->LocalStorageRef = D.Storage;
  // PopupRecorder builds its lines from this name, so showing the view gives "show view Choice".
  Choice.popupName = "Choice";

  Login->AppleAuthMasterRef = Apple;
  Login->FirebaseManagerRef = D.Manager;
  Login->PlatformConnectivityMasterRef = D.Platform;
  Login->LocalStorageRef = D.Storage;
  Login->SyncAccountViewRef = &Choice;
  Login->FacebookMasterRef = Facebook;
  // The lambda below keeps its own copy of the string instead of reaching through this, because
  // the component lives on in the scene after this object is gone.
  const std::string unique = UniqueIdentifier;
  Login->UniqueIdentifierSource = [unique] { return unique; };
  Login->RawDeviceIdSource = [deviceId] { return deviceId; };

  Database->FirebaseManagerRef = D.Manager;
  Database->LoginMasterRef = Login;
  Database->LocalStorageRef = D.Storage;
  Database->GameSettingsRef = D.Settings;
  Database->NonHumanPlayerInfoGeneratorRef = Avatars;
  Database->FacebookMasterRef = Facebook;
  Database->SyncAccountViewRef = &Choice;
  Database->BaseSyncCodeViewRef = &SyncCode;
  Database->AppVersion = "2.3.10";

  Stats->LocalStorageRef = D.Storage;
  Stats->DatabaseMasterRef = Database;
  Stats->FirebaseManagerRef = D.Manager;
  Stats->GameStatsViewRef = &StatsView;

  // Each subscription holds a copy of this lambda, and all copies append to the same Log, so its
  // order is the order in which the events arrived.
  auto record = [this](std::string line) { Log.push_back(std::move(line)); };
  Login->ELoginProcessComplete.Subscribe(
      [record](backend::LoginMaster::CompleteReasons reason) { record("complete " + std::string(EnumToName(reason))); });
  Login->EPrivateDataReady.Subscribe([record](bool isNew, std::int32_t) { record(std::string("data ready ") + (isNew ? "new" : "old")); });
  Login->Flow().EStateStarted.Subscribe(
      [record](backend::LoginMaster::LoginState state) { record("state " + std::string(EnumToName(state))); });
  Database->EDatabaseConnected.Subscribe([record] { record("connected"); });
  Database->ERemoveAsyncLoginViewBlocker.Subscribe([record] { record("blocker"); });
  // The flag is part of the line: a change with user set is logged as "changed true", and a search
  // for plain "changed" finds nothing.
  Database->EPlayerDataChanged.Subscribe([record](const PlayerData&, bool user) { record("changed " + Flag(user)); });
  Database->EDailyBonusFailed.Subscribe([record] { record("bonus failed"); });
  Database->EGotDailyBonus.Subscribe(
      [record](std::shared_ptr<const DailyBonusData> data) { record(std::string("bonus ") + (data ? "data" : "null")); });
  Database->EForceUpdateNeeded.Subscribe([record](bool needed) { record("update " + Flag(needed)); });
  Database->ESyncAccountDataReceived.Subscribe([record] { record("sync data"); });
  Database->EGotSyncAccountCode.Subscribe(
      [record](const std::optional<std::string>& code) { record("code " + code.value_or("null")); });
  Database->EPlayerStatsLoadedFromLocalStorage.Subscribe([record] { record("stats cached"); });
  Database->EGotPlayerStats.Subscribe([record] { record("stats"); });
}

LoginDevice::~LoginDevice() {
  // Without this a later Activate on another device would follow a dangling pointer.
  std::erase(All, this);
  // The scene lives on with the world's device; its flow must not be driven by a later device.
  AsyncFlowController::UnregisterFlow(&Login->Flow());
  // Cleared only while it still points at this recorder; if another device has been activated
  // since, its recorder stays in place.
  if (IPopupManager::Instance == &Popups) IPopupManager::Instance = nullptr;
}

void LoginDevice::Activate() {
  for (LoginDevice* other : All)
    if (other != this) AsyncFlowController::UnregisterFlow(&other->Login->Flow());
  AsyncFlowController::RegisterFlow(&Login->Flow());
  IPopupManager::Instance = &Popups;
  D.Use();
}

bool LoginDevice::Start() {
  Activate();
  Database->Init();
  Login->Init();
  Driver->Init();
  Stats->Init();
  return Database->InitialLogin();
}

// Being in LoggedIn or LoggedOut is not enough: while IsStateResolved is set on the flow, the
// device does not count as resting.
bool LoginDevice::Resting() const {
  const auto state = Login->CurrentState();
  return (state == backend::LoginMaster::LoginState::LoggedIn || state == backend::LoginMaster::LoginState::LoggedOut) &&
         !Login->Flow().IsStateResolved;
}

bool LoginDevice::RunLogin() {
  // Goes 0.2 s beyond the 5 s wait, so that the wait has run out before settling starts.
  Advance(5.2);
  // The layer must be idle as well, since a resting flow may still have cloud operations open
  // whose results arrive later.
  return Settle([this] { return Resting() && D.Layer->PendingOperationCount() == 0; });
}

bool LoginDevice::Settle(const std::function<bool()>& done) {
  Activate();
  return D.Settle(done);
}

void LoginDevice::Advance(double seconds) {
  Activate();
  D.Advance(seconds);
}

std::optional<DocumentMap> LoginDevice::ServerDocument(const std::string& path) {
  Activate();
  // The read goes through this device's own layer, so D must be the device in use, which Activate
  // has just seen to.
  FirebaseProcessHandle read = D.Layer->GetObjectFromFirestore(path);
  D.Settle([&] { return !read->IsRunning(); });
  return read->ResultDict();
}

bool LoginDevice::Saw(const std::string& line) const { return CountOf(line) > 0; }

// Compares whole lines, not parts: with "connected", "blocker", "connected" in Log, the count for
// "connected" is 2 and for "connect" 0.
int LoginDevice::CountOf(const std::string& line) const {
  return static_cast<int>(std::count(Log.begin(), Log.end(), line));
}

}  // namespace backend_test
