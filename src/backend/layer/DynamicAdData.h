#pragma once
// One ad-unit entry of the remote ad settings ("Settings/DynamicAdSettings"), read by the ad scheduler.
#include <cstdint>
#include <string>
#include <vector>

class DynamicAdData {
public:
  std::string AppID;       // the application the entry applies to
  std::string AdType;      // "Interstitial", "Rewarded" or "RewardedInterstitial"
  std::string AdUnitID;
  std::int32_t Ratio = 0;  // the entry's weight in the random choice
  std::string DeviceType;  // the platform the entry applies to ("Android" here)
  std::vector<std::string> LeastFavourableAdSourceInstanceNames;  // ad sources the priority provider rejects

  friend bool operator==(const DynamicAdData&, const DynamicAdData&) = default;
};
