#pragma once
// The menu scene as the start-up builds it, headless: settings and storage over a memory store, the
// eleven translation tables, the popup layer, the sound service on a recording port, the picture loader
// with the built-in avatars, the class factory, and the menu layer of MenuPrefabs, initialised and on
// the main menu. Analytics and the high-score screen are recording stand-ins.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UITestScene.h"
#include "game/MavoGlobalClassFactory.h"
#include "platform/render/AudioPort.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "core/PlayerData.h"
#include "ui/popups/PopupPrefabs.h"
#include "session/ports/IPeriodicHighScoreView.h"
#include "ui/screens/BasePlayerDataView.h"
#include "ui/screens/MavoMenuView.h"
#include "ui/screens/MenuPrefabs.h"

class BaseGameSettings;
class ImageURLLoader;
class TranslateText;
class MavoSoundMaster;
class NonHumanPlayerInfoGenerator;
class XPToLevelConverter;

namespace menu_testing {

class RecordingAnalytics : public BaseAnalyticsMaster {
public:
  struct PageView {
    PageViewType Page;
    ScreenClass Class;
    bool operator==(const PageView&) const = default;
  };
  std::vector<PageView> PageViews;
  int Shares = 0;
  std::vector<std::int32_t> Ratings;
  std::vector<std::string> Popups;

  void SendGameEvent(const BaseGameData*, GameAnalyticsMoment) override {}
  void SendStartGameEvent() override {}
  void SendBecameMasterEvent() override {}
  void SendAIMoveSwapEvent(AIMoveEventType, std::uint64_t, const BaseGameData&) override {}
  void SendDebugEvent(const std::string&, const std::vector<std::string>&, const std::vector<DebugValue>&) override {}
  void SendDisconnectionEvent(const std::string&) override {}
  void SendEndGameHackEvent(std::int32_t) override {}
  void SendEarnedMoneyEvent(CurrencySourceType, std::int32_t) override {}
  void SendChatEvent(const std::string&, bool) override {}
  void SendPopupEvent(const std::string& popupName) override { Popups.push_back(popupName); }
  void SendPageView(PageViewType page, ScreenClass screenClass) override { PageViews.push_back({page, screenClass}); }
  void SendShareAppEvent() override { ++Shares; }
  void SendRateEvent(std::int32_t rating) override { Ratings.push_back(rating); }
};

class RecordingHighScores : public IPeriodicHighScoreView {
public:
  int Refreshes = 0;
  void RefreshRequested() override { ++Refreshes; }
};

// Every clip name the standard sound tables look up.
std::vector<std::string> AllClipNames();

class MenuWorld : public ui_testing::UITestScene {
public:
  // enterMainMenu false: the menu stays on the splash screen it starts with. adjustSettings changes the
  // game settings before the menu is built.
  explicit MenuWorld(TranslateUtil::LanguageName language = TranslateUtil::LanguageName::English,
                     bool enterMainMenu = true, const std::function<void(BaseGameSettings&)>& adjustSettings = {});
  ~MenuWorld();

  // The local player the strip shows first.
  static PlayerData Player(std::int32_t coins = 12500, std::int32_t score = 860, std::int32_t xp = 4200);
  // The values the strip shows now (coins, score, XP).
  std::vector<std::int32_t> Shown() const;
  // Sounds played since the last call, by clip name.
  std::vector<std::string> Played();
  platform::toolkit::Node& NodeOf(platform::GameObject& object) const;
  // The text a translated label shows now.
  static std::string TextOf(const TranslateText& label);
  bool IsShown(BaseMenuView::MenuScreenName screen) const;

  MavoGlobalClassFactory Factory;
  RecordingAnalytics Analytics;
  RecordingHighScores HighScores;
  platform::render::RecordingAudio Audio{AllClipNames()};
  MavoSoundMaster* Sounds = nullptr;
  XPToLevelConverter* Levels = nullptr;
  NonHumanPlayerInfoGenerator* Names = nullptr;
  ImageURLLoader* Loader = nullptr;
  PopupLayer Popups;
  MenuLayer Menu;
};

}  // namespace menu_testing
