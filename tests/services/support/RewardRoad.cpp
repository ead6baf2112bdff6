/*
 * Carries a press on a rewarded product through to the coins. The shop's event starts a routine
 * that waits for an ad, then reads two flags on the ads master: NoAdsAvailable leads to a popup,
 * and RewardPending lets the credit run. The popup and the credit each clear their flag, so that
 * it does not decide the next press. The three Ref pointers must be set before the first press.
 */
#include "support/RewardRoad.h"

#include <memory>

#include "core/BaseGameSettings.h"
#include "core/TranslateUtil.h"
#include "session/ports/DatabaseMaster.h"
#include "session/ports/IPopupManager.h"
#include "core/PlayerData.h"

namespace services_test {

using Location = ShopMaster::VideoAdRewardCalledLocation;

void RewardRoad::Wire(ShopMaster& shop) {
  // The handler holds a bare this, so the road must still exist whenever the shop raises the
  // event.
  shop.ERewardedVideoAdPressed.Subscribe([this](Location location) { RewardedVideoAdRequested(location); });
}

void RewardRoad::RewardedVideoAdRequested(Location location) { StartRoutine(ShowAnyAdPreferRewarded(location, false)); }

platform::Routine RewardRoad::ShowAnyAdPreferRewarded(Location location, bool ignoreNoAdsAvailable) {
  // Above zero only while a road waits for its ad; it drops before the outcome is handled.
  ++RunningRoads;
  co_await AdsMasterRef->ShowAnyAd();
  --RunningRoads;
  // With ignoreNoAdsAvailable set, both flags are passed over and the completion runs regardless.
  if (!ignoreNoAdsAvailable) {
    if (AdsMasterRef->NoAdsAvailable) {
      auto popup = std::make_shared<PopupData>();
      popup->AnalyticsName = "RewardedAdsCurrentlyUnavailable";
      popup->TitleKey = "watchvideosandwin";
      popup->ContentKey = "rewardedadcurrentlyunavailable";
      popup->ConfirmBtnTextKey = "ok";
      if (IPopupManager::Instance) IPopupManager::Instance->ShowPopup(popup, false);
      AdsMasterRef->NoAdsAvailable = false;
      co_return;
    }
    if (!AdsMasterRef->RewardPending) co_return;
  }
  RewardedVideoAdCompleted(location);
}

void RewardRoad::RewardedVideoAdCompleted(Location location) {
  const PlayerData* player = DatabaseMasterRef->Player();
  const std::int32_t coins = player ? player->GoldCoins : 0;
  std::int32_t reward = 0;
  CurrencySourceType source = CurrencySourceType::None;
  // Any other location leaves the reward at 0 and shows no popup, but ModifyCoins is still called
  // and RewardPending still cleared.
  if (location == Location::Shop || location == Location::DailyBonus) {
    reward = GameSettingsRef->GetRewardedVideoAdReward(coins);
    source = location == Location::Shop ? CurrencySourceType::RewardedVideoShop : CurrencySourceType::RewardedVideoDailyBonus;
    auto popup = std::make_shared<PopupData>();
    popup->AnalyticsName = "RewardedAdComplete";
    popup->TitleKey = "success";
    popup->ContentKey = "coinsweresuccessfullyaddedtoyouraccount";
    popup->ContentReplacers = std::vector<std::string>{TranslateUtil::GetCoinString(reward, false)};
    popup->ConfirmBtnTextKey = "ok";
    if (IPopupManager::Instance) IPopupManager::Instance->ShowPopup(popup, false);
  }
  DatabaseMasterRef->ModifyCoins(reward, CurrencySpendType::None, source);
  AdsMasterRef->RewardPending = false;
}

}  // namespace services_test
