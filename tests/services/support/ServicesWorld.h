#pragma once
// One device's services on the headless engine: settings and local storage, the real analytics facade
// writing to a recording sink, the stand-in ad SDKs drawing into a toolkit stage, and recording stand-ins
// for what later subsystems provide (the player-data master, the popup manager, the shop screen, the
// house-ad view). Everything runs on the manual clock; web requests are waited for before each frame.
#include <memory>
#include <string>
#include <vector>

#include "core/MavoGameSettings.h"
#include "core/MavoLocalStorage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/toolkit/HeadlessDriver.h"
#include "platform/toolkit/Stage.h"
#include "services/analytics/MavoAnalyticsMaster.h"
#include "session/ports/ILocalAdsView.h"
#include "session/ports/IPopupManager.h"
#include "session/ports/DatabaseMaster.h"
#include "core/PlayerData.h"
#include "session/ports/IShopView.h"
#include "support/FollowedCloud.h"
#include "support/HttpFollower.h"
#include "support/RecordingSink.h"
#include "support/TempDir.h"

struct PopupLayer;

namespace services_test {

// The player-data master: coins credited, and the ad-settings request answered when the test says.
class FakeDatabase : public DatabaseMaster {
public:
  PlayerData Record;
  std::vector<std::pair<int, CurrencySourceType>> Credits;
  int AdSettingsRequests = 0;
  int AdSettingsTimeout = 0;

  const PlayerData* Player() const override { return &Record; }
  void ModifyCoins(std::int32_t offset, CurrencySpendType, CurrencySourceType earnType) override;
  void ModifyXPScoreAndCoins(std::int32_t, std::int32_t, std::int32_t) override {}
  void IncreasePlayedGamesCount(bool) override {}
  void GetDynamicAdsData(std::int32_t timeoutSeconds) override {
    ++AdSettingsRequests;
    AdSettingsTimeout = timeoutSeconds;
  }
  void Answer(std::shared_ptr<const DynamicAdSettingsData> settings) { EDynamicAdsSettingsReceived.Raise(std::move(settings)); }
};

class RecordingPopups : public IPopupManager {
public:
  std::vector<std::string> Lines;  // "popup <title>/<content>", "toast <content>", "show <view>", "close <view>"
  void ShowPopup(std::shared_ptr<PopupData> data, bool) override;
  void ShowPopup(IPopupView& view, bool) override { Lines.push_back("show " + view.popupName); }
  void ClosePopup(IPopupView& view) override { Lines.push_back("close " + view.popupName); }
  void ClosePopup(const PopupData& data) override { Lines.push_back("close " + data.TitleKey); }
};

class RecordingShopView : public IShopView {
public:
  std::vector<std::string> Lines;
  void SetLoading() override { Lines.push_back("loading"); }
  void Init(bool loadedFromServer) override { Lines.push_back(loadedFromServer ? "init server" : "init stored"); }
  void AddRewardedAdProduct() override { Lines.push_back("rewarded tile"); }
};

// The house-ad view: keeps the pictures, shows one when asked, closes when the test says.
class RecordingLocalAdsView : public ILocalAdsView {
public:
  std::vector<AdObject> Ads;
  int Inits = 0;
  int Shows = 0;
  void AddImage(const AdObject& ad) override { Ads.push_back(ad); }
  void ShowAd() override { ++Shows; }
  void Init() override { ++Inits; }
};

class ServicesWorld {
public:
  ServicesWorld();
  ~ServicesWorld();
  ServicesWorld(const ServicesWorld&) = delete;
  ServicesWorld& operator=(const ServicesWorld&) = delete;

  // Adds a component to the services object the way the scene builder would (inside a build).
  template <typename T> T& Add() {
    T* added = nullptr;
    Runner.GetScene().Build([&] { added = &Services->AddComponent<T>(); });
    return *added;
  }

  // Frames (with the stage updated after each), waiting for web requests before each one.
  void Frame();
  void RunFor(double seconds);
  bool RunUntil(const std::function<bool()>& done, int frameLimit = 20000);
  // The real popup layer (manager, basic popup, toast) over the eleven translation tables, in place of
  // the recording manager.
  void UseRealPopups();
  // The popups the manager lists as open, as "<title>/<content>" of their requests.
  std::vector<std::string> OpenPopups() const;

  // The "Advertisement" events sent so far, as "<EventType> <AdUnitID>" (unit "-" when absent).
  std::vector<std::string> AdEvents() const;
  std::string Stored(std::string_view key) const { return Storage->GetSetting(key, "<missing>"); }

  testing_support::TempDir DataDir;
  EmbeddedBackend Backend;
  platform::HeadlessRunner Runner;
  HttpFollower Http{Runner};
  platform::toolkit::Stage Stage;
  platform::toolkit::HeadlessDriver Driver{Stage};
  std::shared_ptr<RecordingSink> Sink = std::make_shared<RecordingSink>();
  FakeDatabase Database;
  RecordingPopups Popups;
  RecordingShopView Shop;
  RecordingLocalAdsView LocalAdsView;
  platform::GameObject* Services = nullptr;
  MavoGameSettings* Settings = nullptr;
  MavoLocalStorage* Storage = nullptr;
  MavoAnalyticsMaster* Analytics = nullptr;
  std::unique_ptr<PopupLayer> RealPopups;
};

}  // namespace services_test
