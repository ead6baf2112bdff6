/*
 * Builds the stage on which the backend tests run: one service per world, and devices whose
 * engine, storage and backend components are wired together by hand. Process-wide instances are
 * shared by the devices, so Use() points them at one device, and Frame() and Advance() call it
 * before they run. Events raised by the layer and the manager become text lines in Events, in
 * order of arrival. Tests start a call, let Settle() step frames until a line or state appears,
 * then compare. Devices go away before the shared pointers are cleared and before the service
 * closes.
 */
#include "BackendWorld.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

#include "backend/layer/PlayerRecordCodec.h"
#ifdef MAVO_BACKEND_TESTS_REMOTE
#include "CloudProcess.h"
#include "platform/cloud/RemoteClient.h"
#include "platform/cloud/WireFormat.h"
#endif
#include "core/GameSettingsDefaults.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace backend_test {

namespace {
std::string Flag(bool b) { return b ? "true" : "false"; }
}  // namespace

std::string NewEmail(const std::string& tag) {
  static std::atomic<int> counter{0};
  return tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "@device.mavo";
}

// ---- device ---------------------------------------------------------------------------------------------

Device::Device(std::unique_ptr<CloudClient> client, const std::string& name, bool initLayer,
               std::shared_ptr<platform::MemoryPreferenceStore> store)
    : Name(name) {
  // Without a given store the one made by the member's initialiser stays.
  if (store) Store = std::move(store);
  // Comes before the components are built and initialised, so that anything they do through the
  // process-wide store lands in this device's own.
  platform::SetPreferenceStore(Store);
  auto probe = std::make_shared<ProbeClient>(std::move(client));
  // Probe is a plain pointer. Once the constructor returns, the object lives on through the
  // layer's BackendClientRef, so replacing that reference would leave Probe dangling.
  Probe = probe.get();
  Runner.GetScene().Build([&] {
    platform::GameObject& object = Runner.GetScene().CreateObject("Backend " + name);
    Settings = &object.AddComponent<MavoGameSettings>();
    Storage = &object.AddComponent<MavoLocalStorage>();
    Platform = &object.AddComponent<PlatformConnectivityMaster>();
    Layer = &object.AddComponent<FirebaseAsyncOperationsLayer>();
    Manager = &object.AddComponent<BaseFirebaseManager>();
  });
  // The defaults go in first, as the lines below override some of them.
  FillDefaultGameSettings(*Settings);
  // A device named "old" gets "old_"; a restart under the same name gets the same value again.
  Settings->LocalStorageVersion = name + "_";
  Settings->LocalStorageRef = Storage;
  Settings->CensorePlayerNames = false;  // tests start the download themselves
  Settings->OperatingSystem = "Android OS 14";
  Storage->BaseGameSettingsRef = Settings;
  Storage->PlayerRecordCodecRef = std::make_shared<PlayerRecordCodec>();
  // Settings and storage refer to each other, so both references are set before either Init runs.
  Settings->Init();
  Storage->Init();
  Layer->BackendClientRef = probe;
  Manager->PlatformConnectivityMasterRef = Platform;
  Manager->LocalStorageRef = Storage;
  Manager->FirebaseLayerRef = Layer;
  Manager->CensoredWordsHolderRef = &Words;

  // The lambda captures this, so a Device has to stay at one address; World keeps devices behind
  // unique_ptr, and growth of its list does not move them. Subscribing before the Init calls below
  // also records events raised during them.
  auto record = [this](std::string line) { Events.push_back(std::move(line)); };
  Layer->EMessageReceived.Subscribe([record](const std::string& sender, const std::string& type, const std::string& message) {
    record("EMessageReceived " + sender + " " + type + " " + message);
  });
  Layer->EUserOnlineStateChanged.Subscribe(
      [record](const std::string& id, const FirebaseAsyncOperationsLayer::FirestoreUserOnlineStateData& state) {
        record("EUserOnlineStateChanged " + id + " " + std::to_string(state.online));
      });
  Layer->EPrivateGameRoomRemoved.Subscribe([record](const std::string& room) { record("EPrivateGameRoomRemoved " + room); });
  Manager->ELoginComplete.Subscribe([record](bool ok) { record("ELoginComplete " + Flag(ok)); });
  Manager->EPrivateDataReceivedDuringLogin.Subscribe([record](bool ok) { record("EPrivateDataReceivedDuringLogin " + Flag(ok)); });
  Manager->EPublicPrivateDataSaved.Subscribe([record](bool ok) { record("EPublicPrivateDataSaved " + Flag(ok)); });
  Manager->EGotDailyBonus.Subscribe([record](std::shared_ptr<const DailyBonusData> data) {
    record("EGotDailyBonus " + (data ? data->ToString() : std::string("null")));
  });
  // The code itself differs from run to run, so the line says only whether there was one.
  Manager->EGotSyncAccountCode.Subscribe(
      [record](const std::optional<std::string>& code) { record("EGotSyncAccountCode " + (code ? std::string("code") : "null")); });
  // Pointer and document are written independently: a known pointer without a document ends in "
  // null", and a failed request gives "null null".
  Manager->ESyncAccountDataReceived.Subscribe(
      [record](const std::optional<std::string>& pointer, std::shared_ptr<const BaseUserData> document) {
        record("ESyncAccountDataReceived " + pointer.value_or("null") + " " + (document ? document->objectId : "null"));
      });
  Manager->EGotMinimumVersion.Subscribe([record](const std::string& version) { record("EGotMinimumVersion " + version); });
  Manager->EDynamicAdsSettingsReceived.Subscribe([record](std::shared_ptr<const DynamicAdSettingsData> settings) {
    record("EDynamicAdsSettingsReceived " + (settings ? "v" + std::to_string(settings->Version) : std::string("null")));
  });

  // Leaving this out gives a layer that is not ready, while the manager is still initialised as
  // usual.
  if (initLayer) Layer->Init();
  Manager->Init();
}

// The members are destroyed after this body, so the shared instances are pointed at this device
// first and its teardown does not touch another device's.
Device::~Device() { Use(); }

void Device::Use() {
  platform::SetPreferenceStore(Store);
  BaseGameSettings::Instance = Settings;
  FirebaseAsyncOperationsLayer::Instance = Layer;
}

void Device::Frame() {
  Use();
  Runner.Step(0.0);
}

void Device::SettleRequests() {
  Settle([this] { return Layer->PendingOperationCount() == 0; });
}

// The condition is tested before the clock and before the first frame, so one that already holds
// returns true without a frame. Callers waiting for a repeated event therefore compare counts or
// sizes.
bool Device::Settle(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Waiting comes before the frame, so a request completed during the wait can be handed over by
    // the frame that follows.
    Layer->WaitForRequestsForTests(std::chrono::milliseconds(20));
    Frame();
    std::this_thread::yield();
  }
  return true;
}

// Two seconds, for example, are about 120 frames.
void Device::Advance(double seconds) {
  Use();
  Runner.RunFor(seconds, 1.0 / 60.0);
}

std::string Device::SignUpAndLoad(const std::string& email, const std::string& password) {
  const std::string used = email.empty() ? NewEmail(Name) : email;
  const std::size_t before = Events.size();
  Manager->EmailLogin(used, password, true);
  // The search starts at the size noted before the call, so a sign-in from earlier in the test
  // does not count.
  Settle([&] { return std::find(Events.begin() + before, Events.end(), "ELoginComplete true") != Events.end(); });
  const std::size_t loaded = Events.size();
  // DevicePointerID is read only after the announced sign-in, which sets it.
  Manager->GetUserData(Manager->DevicePointerID, "", "", false);
  // The prefix matches both true and false, so a failed load ends the wait too; callers that
  // depend on success check it themselves.
  Settle([&] { return Events.size() > loaded && Events.back().rfind("EPrivateDataReceivedDuringLogin", 0) == 0; });
  return used;
}

bool Device::Saw(const std::string& line) const { return CountOf(line) > 0; }

int Device::CountOf(const std::string& line) const {
  return static_cast<int>(std::count(Events.begin(), Events.end(), line));
}

// Empty while no user document is active, so callers can test it without a null check.
std::string Device::ObjectId() const {
  const BaseUserData* active = Manager->ActiveUserData();
  return active ? active->objectId : std::string();
}

// ---- world ----------------------------------------------------------------------------------------------

#ifdef MAVO_BACKEND_TESTS_REMOTE
struct World::Backend {
  // The directory is declared before the process, so it exists when the database path is built and
  // is removed only after the process object is gone.
  Backend() : dir(false), process((dir / "cloud.db").string()) {}
  std::unique_ptr<CloudClient> NewClient() {
    RemoteSettings settings;
    settings.url = process.Url();
    return MakeRemoteClient(settings);
  }
  void PutDocument(const std::string& path, const Fields& fields) {
    auto reply = cloud_test::RawHttp(process.port, "POST", "/doc/set",
                                     platform::Json{{"path", path}, {"fields", ToWire(fields)}}.dump(), cloud_test::kOperatorToken);
    // ASSERT_EQ leaves only this function, which has to return void for it; the test is marked as
    // failed but carries on.
    ASSERT_EQ(reply.status, 200) << reply.body;
  }
  testing_support::TempDir dir;
  cloud_test::CloudProcess process;
};
#else
struct World::Backend {
  Backend() {
    servers::cloud::ServiceSettings settings;
    // An in-memory database starts empty for each Backend and vanishes with it.
    settings.database = ":memory:";
    // The lowest hashing cost keeps the many sign-ups and sign-ins quick.
    settings.passwordCost = servers::cloud::PasswordCost::Minimum();
    service = EmbeddedService::Open(settings);
  }
  std::unique_ptr<CloudClient> NewClient() { return service->CreateClient(); }
  void PutDocument(const std::string& path, const Fields& fields) { service->PutDocument(path, fields); }
  std::shared_ptr<EmbeddedService> service;
};
#endif

World::World() : _backend(std::make_unique<Backend>()) {
#ifdef MAVO_BACKEND_TESTS_REMOTE
  EXPECT_TRUE(_backend->process.Running()) << "mavo-cloud did not start: " << _backend->process.process->output;
#endif
  BaseAnalyticsMaster::Instance = &Analytics;
}

// Each ~Device calls Use(), which sets the shared instances again, so they can be cleared only
// after the devices are gone. Clearing the list here also destroys the clients before _backend,
// which as the last member would otherwise go first.
World::~World() {
  Devices.clear();
  BaseAnalyticsMaster::Instance = nullptr;
  FirebaseAsyncOperationsLayer::Instance = nullptr;
  BaseGameSettings::Instance = nullptr;
}

std::unique_ptr<CloudClient> World::NewClient() { return _backend->NewClient(); }
void World::PutDocument(const std::string& path, const Fields& fields) { _backend->PutDocument(path, fields); }

Device& World::AddDevice(const std::string& name, bool initLayer) { return AddDevice(name, NewClient(), initLayer); }

// The returned reference stays valid when more devices are added, as the list holds pointers.
Device& World::AddDevice(const std::string& name, std::unique_ptr<CloudClient> client, bool initLayer) {
  Devices.push_back(std::make_unique<Device>(std::move(client), name, initLayer));
  return *Devices.back();
}

// The earlier Device is not removed: the new one is added beside it, with a new client and the
// given store.
Device& World::RestartDevice(const std::string& name, std::shared_ptr<platform::MemoryPreferenceStore> store) {
  Devices.push_back(std::make_unique<Device>(NewClient(), name, true, std::move(store)));
  return *Devices.back();
}

}  // namespace backend_test
