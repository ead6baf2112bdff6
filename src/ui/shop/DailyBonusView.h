#pragma once
// The daily-bonus screen: seven day tiles filled from the backend's answer, a rewarded-video tile, and
// loading, finished and error states. It only shows the answer, counts down locally and reports taps;
// the flow controller asks the backend, collects and refreshes.
#include <functional>
#include <memory>
#include <vector>

#include "core/Event.h"
#include "platform/engine/Component.h"
#include "platform/toolkit/Sprite.h"
#include "session/ports/DailyBonusDays.h"

class BaseGameSettings;
class BaseProductView;
class DailyBonusItemView;
class DatabaseMaster;
class PlayerData;
namespace platform {
class GameObject;
}

class DailyBonusView : public platform::Component {
public:
  static constexpr int DaysInCycle = 7;

  DatabaseMaster* DatabaseMasterRef = nullptr;
  BaseGameSettings* GameSettingsRef = nullptr;  // none: the published settings
  // Whether the ad service has a rewarded-video provider.
  std::function<bool()> HasRewardedVideoProvider;
  platform::GameObject* LoadingContainer = nullptr;
  platform::GameObject* FinishedLoadingContainer = nullptr;
  platform::GameObject* ErrorContainer = nullptr;
  platform::GameObject* RewardedVideoAdActiveContainer = nullptr;
  platform::GameObject* RewardedVideoAdInactiveContainer = nullptr;
  std::vector<platform::toolkit::Sprite> SpritesByDay;
  std::vector<DailyBonusItemView*> DailyBonusItems;
  BaseProductView* RewardedVideoProductView = nullptr;

  Event<> EUpdateDailyBonuses;
  Event<> EDailyBonusCollectRequested;

  virtual void Init();
  // data: none when the request failed.
  virtual void Fill(std::shared_ptr<const DailyBonusDays> data);
  virtual void DailyBonusClicked();
  void PlayerDataChanged(const PlayerData& previous, bool isPlayerAction);
  void SetLoading();
  void SetFinished();
  void SetError();
  void ResetDailyBonus();
  void FireUpdateDailyBonusesEvent();

private:
  BaseGameSettings& Settings() const;
  std::int32_t PlayerCoins() const;
  void ShowState(platform::GameObject* shown);
  void FillPrizes(const std::vector<std::int32_t>& prizes);

  EventSubscription _playerDataChanged;
  EventSubscription _tileClicked;
  EventSubscription _gotDailyBonus;
};
