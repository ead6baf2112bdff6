#pragma once
// The flow controller's rewarded-video road, as its start-up wires it to the shop service: a press
// on a rewarded product shows any ad for a reward, then either the no-ads popup, nothing (the ad was
// not watched to its end), or the coin credit with its success popup. The flow controller owns this
// road; the services tests run it here so the shop, the scheduler, the popups and the player-data
// master meet as they will in the game.
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "services/ads/BaseAdsMaster.h"
#include "services/shop/ShopMaster.h"

class BaseGameSettings;
class DatabaseMaster;

namespace services_test {

class RewardRoad : public platform::Component {
public:
  BaseAdsMaster* AdsMasterRef = nullptr;
  DatabaseMaster* DatabaseMasterRef = nullptr;
  BaseGameSettings* GameSettingsRef = nullptr;

  void Wire(ShopMaster& shop);
  void RewardedVideoAdRequested(ShopMaster::VideoAdRewardCalledLocation location);
  platform::Routine ShowAnyAdPreferRewarded(ShopMaster::VideoAdRewardCalledLocation location, bool ignoreNoAdsAvailable);
  void RewardedVideoAdCompleted(ShopMaster::VideoAdRewardCalledLocation location);

  int RunningRoads = 0;
};

}  // namespace services_test
