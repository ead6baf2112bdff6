#pragma once
// Devices of the game's backend side against one backend service: each device has its own engine on a
// manual clock, its own preference store, settings, local storage, the backend layer and the backend
// facade, talking to the service through a ProbeClient. The service is the embedded one (the service's
// own logic in-process, on an in-memory store) or, in the program built with
// MAVO_BACKEND_TESTS_REMOTE, a mavo-cloud child process on loopback reached by the remote client; each
// world has a service of its own.
//
// The backend client completes requests on its own threads. Settle() steps frames without moving game
// time until the condition holds, blocking on the requests in flight in between, so no time limit of
// the code under test runs out while the service works; Advance() moves game time on purpose.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ProbeClient.h"
#include "backend/account/BaseFirebaseManager.h"
#include "backend/account/CensoredWordsHolder.h"
#include "backend/account/PlatformConnectivityMaster.h"
#include "backend/layer/FirebaseAsyncOperationsLayer.h"
#include "core/MavoGameSettings.h"
#include "core/MavoLocalStorage.h"
#include "platform/cloud/EmbeddedClient.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/prefs/PreferenceStore.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "support/TempDir.h"

namespace backend_test {

class RecordingWords : public CensoredWordsHolder {
public:
  std::optional<std::vector<std::string>> Words;
  bool HasCensoredWordsArray() const override { return Words.has_value(); }
  void SetCensoredWordsArray(std::vector<std::string> words) override { Words = std::move(words); }
};

class RecordingAnalytics : public BaseAnalyticsMaster {
public:
  std::vector<std::string> Lines;
  void SendGameEvent(const BaseGameData*, GameAnalyticsMoment) override {}
  void SendStartGameEvent() override {}
  void SendBecameMasterEvent() override {}
  void SendDisconnectionEvent(const std::string&) override {}
  void SendEndGameHackEvent(std::int32_t) override {}
  std::vector<std::string> Money;  // "earn DailyBonus 50", "spend GameEntryFee -100", "coins 150"
  void SendEarnedMoneyEvent(CurrencySourceType type, std::int32_t amount) override {
    Money.push_back("earn " + std::string(EnumToName(type)) + " " + std::to_string(amount));
  }
  void SendSpendMoneyEvent(CurrencySpendType type, std::int32_t amount) override {
    Money.push_back("spend " + std::string(EnumToName(type)) + " " + std::to_string(amount));
  }
  void SetUserProperty(UserProperties property, const std::string& value) override {
    if (property == UserProperties::GoldCoins) Money.push_back("coins " + value);
  }
  void SendChatEvent(const std::string&, bool) override {}
  void SendSyncAccountEvent(bool requested) override { Lines.push_back(requested ? "SyncAccount true" : "SyncAccount false"); }
};

// A fresh e-mail for each account a test makes.
std::string NewEmail(const std::string& tag);

class Device {
public:
  // client: the real client of this device (the world makes one on its service).
  // store: the device's preference store (another run of the same device); a new one when null.
  Device(std::unique_ptr<CloudClient> client, const std::string& name, bool initLayer = true,
         std::shared_ptr<platform::MemoryPreferenceStore> store = nullptr);
  ~Device();

  // Makes this device the one the process-wide preference store and settings belong to.
  void Use();
  // One frame with no game time passing.
  void Frame();
  // Frames without game time until done() holds (false after 30 s of real time).
  bool Settle(const std::function<bool()>& done);
  // Until every request in flight has completed and been handed over.
  void SettleRequests();
  // Moves game time by seconds in frames of 1/60 s (requests in flight are not waited for).
  void Advance(double seconds);

  // Signs a new account up (EmailLogin with a sign-up first) and reads its user documents.
  // Returns the e-mail used.
  std::string SignUpAndLoad(const std::string& email = "", const std::string& password = "device-password-1");
  bool Saw(const std::string& line) const;
  int CountOf(const std::string& line) const;
  std::string ObjectId() const;

  std::string Name;
  std::shared_ptr<platform::MemoryPreferenceStore> Store = std::make_shared<platform::MemoryPreferenceStore>();
  platform::HeadlessRunner Runner;
  ProbeClient* Probe = nullptr;
  MavoGameSettings* Settings = nullptr;
  MavoLocalStorage* Storage = nullptr;
  PlatformConnectivityMaster* Platform = nullptr;
  FirebaseAsyncOperationsLayer* Layer = nullptr;
  BaseFirebaseManager* Manager = nullptr;
  RecordingWords Words;
  std::vector<std::string> Events;  // "ELoginComplete true", "EMessageReceived sender type text", ...
};

class World {
public:
  World();
  ~World();

  // A new client of the world's service.
  std::unique_ptr<CloudClient> NewClient();
  // Writes a document as an operator would ("Settings/...").
  void PutDocument(const std::string& path, const Fields& fields);

  Device& AddDevice(const std::string& name, bool initLayer = true);
  // A device whose client is given (another service, or one that cannot open its store).
  Device& AddDevice(const std::string& name, std::unique_ptr<CloudClient> client, bool initLayer = true);
  // The device started again on the preference store of an earlier run.
  Device& RestartDevice(const std::string& name, std::shared_ptr<platform::MemoryPreferenceStore> store);

  testing_support::TempDir DataDir;  // crash keys and the like land here
  RecordingAnalytics Analytics;
  std::vector<std::unique_ptr<Device>> Devices;

private:
  struct Backend;
  std::unique_ptr<Backend> _backend;
};

}  // namespace backend_test
