#pragma once
// The flow controller on a headless engine with real settings and local storage, the player record on
// this device, and recording stand-ins for the popup manager and analytics. No session and no views:
// the start-up runs every step with its null objects.
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/CoreTestScene.h"
#include "core/XPToLevelConverter.h"
#include "core/flow/MavoFlowMaster.h"
#include "core/flow/OfflineDatabase.h"
#include "game/MavoGlobalClassFactory.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/IPopupManager.h"
#include "session/ports/IPopupView.h"
#include "session/ports/PopupData.h"

namespace flow_testing {

class RecordingPopups : public IPopupManager {
public:
  std::vector<std::string> Lines;  // "popup <title>", "show <view>", "close <view>", "close <title>"
  std::vector<std::shared_ptr<PopupData>> Shown;
  void ShowPopup(std::shared_ptr<PopupData> popupData, bool) override {
    Lines.push_back("popup " + popupData->TitleKey);
    Shown.push_back(std::move(popupData));
  }
  void ShowPopup(IPopupView& view, bool) override { Lines.push_back("show " + view.popupName); }
  void ClosePopup(IPopupView& view) override { Lines.push_back("close " + view.popupName); }
  void ClosePopup(const PopupData& data) override { Lines.push_back("close " + data.TitleKey); }
};

class RecordingAnalytics : public BaseAnalyticsMaster {
public:
  std::vector<std::string> Lines;
  void SendGameEvent(const BaseGameData*, GameAnalyticsMoment) override {}
  void SendStartGameEvent() override {}
  void SendBecameMasterEvent() override {}
  void SendDebugEvent(const std::string& action, const std::vector<std::string>& keys,
                      const std::vector<DebugValue>& values) override {
    std::string first;
    if (!values.empty())
      first = std::visit([](const auto& v) -> std::string {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) return v;
        else return std::to_string(v);
      }, values[0]);
    Lines.push_back("Debug " + action + " " + (keys.empty() ? "" : keys[0]) + "=" + first);
  }
  void SendDisconnectionEvent(const std::string&) override {}
  void SendEndGameHackEvent(std::int32_t) override {}
  void SendEarnedMoneyEvent(CurrencySourceType, std::int32_t) override {}
  void SendChatEvent(const std::string&, bool) override {}
  void SendLevelUpEvent(std::int32_t level) override { Lines.push_back("LevelUp " + std::to_string(level)); }
};

class FakePopupView : public IPopupView {
public:
  explicit FakePopupView(std::string name) { popupName = std::move(name); }
  void Fill(const PopupData&) override {}
  bool ShowPopup() override { return true; }
};

class FlowFixture : public core_testing::CoreTestScene {
public:
  FlowFixture();
  ~FlowFixture();
  // Runs the start-up to its end.
  void Start();

  MavoGlobalClassFactory Factory;
  RecordingPopups Popups;
  RecordingAnalytics Analytics;
  OfflineDatabase Database;
  FakePopupView LevelUp{"LevelUp"};
  MavoFlowMaster* Flow = nullptr;
  XPToLevelConverter* Levels = nullptr;
};

}  // namespace flow_testing
