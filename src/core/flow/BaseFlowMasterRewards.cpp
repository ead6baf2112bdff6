// The flow's side of the daily-bonus screen and of the level-up popup's buttons.
#include "core/BaseGameSettings.h"
#include "core/flow/BaseFlowMaster.h"
#include "platform/base/Log.h"
#include "session/ports/DailyBonusDays.h"
#include "session/ports/DatabaseMaster.h"
#include "ui/popups/rewards/BaseLevelUpPopup.h"
#include "ui/shop/DailyBonusView.h"

using Location = BaseFlowMaster::VideoAdRewardCalledLocation;

void BaseFlowMaster::WireRewardsEvents() {
  if (DatabaseMasterRef)
    DatabaseMasterRef->EGotDailyBonusDays.Subscribe([this](std::shared_ptr<const DailyBonusDays> data) { GotDailyBonusDays(data); });
  if (DailyBonusViewRef && GameSettingsRef->TypeOfEconomy == BaseGameSettings::EconomyType::Coin) {
    DailyBonusViewRef->EDailyBonusCollectRequested.Subscribe([this] { DailyBonusCollectRequested(); });
    DailyBonusViewRef->EUpdateDailyBonuses.Subscribe([this] { UpdateDailyBonusPopup(); });
  }
  if (LevelUpPopupViewRef) {
    LevelUpPopupViewRef->ELevelUpPopupClosed.Subscribe([this] { LevelUpPopupClosed(); });
    LevelUpPopupViewRef->ELevelUpDoubleRewardPressed.Subscribe([this](std::int32_t location) {
      if (location < static_cast<std::int32_t>(Location::Shop) || location > static_cast<std::int32_t>(Location::DailyBonusItem)) {
        platform::Log::Warning("rewarded video asked for an unknown place ", location, "; ignored");
        return;
      }
      RewardedVideoAdRequested(static_cast<Location>(location));
    });
  }
}

void BaseFlowMaster::GotDailyBonusDays(const std::shared_ptr<const DailyBonusDays>& data) {
  // A failed request keeps the day last reported, as the player-data master keeps its data.
  if (data) ReceivedDailyBonusDaysInARow = data->DaysInARow;
}

void BaseFlowMaster::DailyBonusCollectRequested() {
  if (DailyBonusViewRef) DailyBonusViewRef->SetLoading();
  StartRoutine(DailyBonusAdRoutine());
}

platform::Routine BaseFlowMaster::DailyBonusAdRoutine() {
  // The day's prize is credited once the ad has ended, or at once when there is no ad to show.
  co_await ShowAnyAdPreferRewarded(Location::DailyBonusItem, true);
}

void BaseFlowMaster::UpdateDailyBonusPopup() {
  if (DatabaseMasterRef) DatabaseMasterRef->CheckDailyBonus();
  if (DailyBonusViewRef) DailyBonusViewRef->ResetDailyBonus();
}
