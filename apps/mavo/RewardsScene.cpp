#include "RewardsScene.h"

#include "GameScenes.h"
#include "backend/account/DatabaseMaster.h"
#include "backend/account/GameStatsManager.h"
#include "backend/layer/FirebaseAsyncOperationsLayer.h"
#include "core/MavoGameSettings.h"
#include "core/flow/MavoFlowMaster.h"
#include "services/ads/BaseAdsMaster.h"
#include "services/shop/ShopCatalogue.h"
#include "services/shop/ShopMaster.h"
#include "ui/popups/rewards/MavoLevelUpPopup.h"
#include "ui/settings/MoreMenuScreens.h"
#include "ui/shop/DailyBonusView.h"
#include "ui/shop/MavoLocalAdsView.h"
#include "ui/shop/ShopView.h"
#include "ui/stats/GameStatsView.h"
#include "ui/tournament/MavoAITournamentView.h"

namespace mavo_app {

void WireRewards(MainScene& m) {
  MoreMenuScreens& more = *m.Menu.More;
  MavoFlowMaster& flow = *m.Flow;
  BackendParts& b = m.Backend;

  // Daily bonus: the player-data master's answers fill the screen; its buttons reach the flow.
  DailyBonusView& daily = *more.DailyBonus.View;
  daily.GameSettingsRef = m.Settings;
  MavoAdsMaster* ads = m.Services.Ads;
  daily.HasRewardedVideoProvider = [ads] { return ads->RewardedAdProvider != BaseAdsMaster::AdProvider::None; };
  flow.DailyBonusViewRef = &daily;
  flow.InitSteps["dailyBonusPopupView"] = [&daily] { daily.Init(); };
  b.Database->EDailyBonusFailed.Subscribe([&flow] { flow.DailyBonusCollectionFailed(); });

  // Level-up popup: shown and filled by the flow on the way back to the menu.
  MavoLevelUpPopup& levelUp = *more.Rewards.LevelUp;
  flow.LevelUpPopup = &levelUp;
  flow.LevelUpPopupViewRef = &levelUp;
  flow.FillLevelUpPopup = [&levelUp](std::int32_t level, const std::string& reward) { levelUp.Fill(level, reward); };

  // Shop: the catalogue the shop service holds, read from the backend; the ad scheduler adds the
  // rewarded-video tile once its provider is ready.
  ShopView& shop = *more.Shop.View;
  shop.GameSettingsRef = m.Settings;
  shop.ProductsInventoryRef = &m.Services.Shop->ProductsInventory;
  m.Services.Shop->ShopViewRef = &shop;
  ads->ShopViewRef = &shop;
  ads->LocalAdsViewRef = more.HouseAd.View;
  m.Services.Catalogue->CloudClientRef = b.Layer->BackendClientRef.get();
  std::function<void()> shopStep = flow.InitSteps["shop"];
  flow.InitSteps["shop"] = [&shop, shopStep] {
    shop.SetLoading();
    if (shopStep) shopStep();
  };

  // Statistics: the manager feeds the screen and answers its requests.
  b.Stats->GameStatsViewRef = more.GameStats.View;
  more.GameStats.View->GameStatsManagerRef = b.Stats;

  // Offline tournament: its buttons reach the flow, which fills it from the saved tournament.
  more.Tournament.View->GameSettingsRef = m.Settings;
  more.Tournament.View->LocalStorageRef = m.Storage;
  flow.MavoAITournamentViewRef = more.Tournament.View;
}

}  // namespace mavo_app
