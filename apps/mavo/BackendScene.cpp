// The main scene's backend part: the backend layer on the game's cloud client (the embedded service on
// a file in the data folder, or a mavo-cloud given by --cloud / MAVO_CLOUD), the account facade, the
// login master, the player-data master, the statistics manager and the login flow's driver, and their
// rows in the start-up's wiring table.
#include "GameScenes.h"

#include "backend/account/AppleAuthMaster.h"
#include "backend/account/BaseFirebaseManager.h"
#include "backend/account/DatabaseMaster.h"
#include "backend/account/FacebookMaster.h"
#include "backend/account/GameStatsManager.h"
#include "backend/account/LoginMaster.h"
#include "backend/account/PlatformConnectivityMaster.h"
#include "backend/layer/FirebaseAsyncOperationsLayer.h"
#include "backend/layer/PlayerRecordCodec.h"
#include "core/AsyncFlowController.h"
#include "core/Hasher.h"
#include "core/MavoGameSettings.h"
#include "core/MavoLocalStorage.h"
#include "core/flow/ApplicationFocusHelper.h"
#include "core/flow/MavoFlowMaster.h"
#include "platform/base/Log.h"
#include "platform/base/AppPaths.h"
#include "platform/cloud/CloudClient.h"
#include "platform/cloud/EmbeddedClient.h"
#include "platform/device/DeviceInfo.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "session/MavoSlaveClient.h"
#include "ui/screens/MavoMenuView.h"

void GameScenes::BuildBackend(platform::Scene& scene) {
  BackendParts& b = Main.Backend;
  platform::GameObject& object = scene.CreateObject("Backend");
  b.Layer = &object.AddComponent<FirebaseAsyncOperationsLayer>();
  b.Manager = &object.AddComponent<BaseFirebaseManager>();
  b.Platform = &object.AddComponent<PlatformConnectivityMaster>();
  b.Apple = &object.AddComponent<backend::AppleAuthMaster>();
  b.Facebook = &object.AddComponent<backend::FacebookMaster>();
  b.Login = &object.AddComponent<backend::LoginMaster>();
  b.Database = &object.AddComponent<backend::DatabaseMaster>();
  b.Stats = &object.AddComponent<backend::GameStatsManager>();
  b.Driver = &object.AddComponent<AsyncFlowController>();

  if (Options.CloudUrl.empty()) platform::Log::Info("backend: the embedded service in the data folder");
  else platform::Log::Info("backend: ", Options.CloudUrl);
  std::shared_ptr<platform::cloud::CloudClient> client =
      Options.MakeBackendClient ? Options.MakeBackendClient()
      : Options.CloudUrl.empty() && EmbeddedBackendClock
          ? platform::cloud::MakeEmbeddedClient((platform::AppPaths::DataDir() / "backend.db").string(), EmbeddedBackendClock)
          : platform::cloud::MakeCloudClient(Options.CloudUrl);
  // Several programs of one process on one service: each signs in with its own data folder's device,
  // not with the identifier the process kept from the first one.
  if (Options.MakeBackendClient)
    b.Login->UniqueIdentifierSource = [] { return Hasher::Hash(platform::DeviceInfo::UniqueDeviceId()); };
  b.Layer->BackendClientRef = client;
  // The layer's readiness check runs while the rest of the start-up goes on; every call waits for it.
  b.Layer->Init();
}

void GameScenes::WireBackend() {
  MainScene& m = Main;
  BackendParts& b = m.Backend;
  m.Storage->PlayerRecordCodecRef = std::make_shared<PlayerRecordCodec>();

  b.Manager->PlatformConnectivityMasterRef = b.Platform;
  b.Manager->LocalStorageRef = m.Storage;
  b.Manager->FirebaseLayerRef = b.Layer;
  b.Apple->LocalStorageRef = m.Storage;

  b.Login->AppleAuthMasterRef = b.Apple;
  b.Login->FirebaseManagerRef = b.Manager;
  b.Login->PlatformConnectivityMasterRef = b.Platform;
  b.Login->LocalStorageRef = m.Storage;
  b.Login->FacebookMasterRef = b.Facebook;

  b.Database->FirebaseManagerRef = b.Manager;
  b.Database->LoginMasterRef = b.Login;
  b.Database->LocalStorageRef = m.Storage;
  b.Database->GameSettingsRef = m.Settings;
  b.Database->NonHumanPlayerInfoGeneratorRef = m.Names;
  b.Database->FacebookMasterRef = b.Facebook;

  b.Stats->LocalStorageRef = m.Storage;
  b.Stats->DatabaseMasterRef = b.Database;
  b.Stats->FirebaseManagerRef = b.Manager;
  m.Client->GameStatsManagerRef = b.Stats;

  b.FocusSubscription = ApplicationFocusHelper::EOnFocusChanged.Attach([&b](bool focus) { b.Database->OnFocusStateChanged(focus); });

  MavoFlowMaster& flow = *m.Flow;
  flow.InitSteps["databaseMaster"] = [&b] { b.Database->Init(); };
  flow.InitSteps["loginMaster"] = [&b] { b.Login->Init(); };
  flow.InitSteps["platformConnectivityMaster"] = [&b] { b.Platform->Init(); };
  flow.InitSteps["asyncFlowController"] = [&b] { b.Driver->Init(); };
  flow.InitSteps["gameStatsManager"] = [&b] { b.Stats->Init(); };
  flow.InitSteps["socialMaster"] = [&m] { mavo_app::InitSocial(m.Social, m.SocialRefs); };
  // The device account signs in by itself: there is no login screen to show, even for a new player.
  flow.InitialLogin = [&m] {
    m.Backend.Database->InitialLogin();
    m.Menu.Menu->UpdatePlayerData(*m.Backend.Database->Player(), nullptr, true);
    return false;
  };
}
