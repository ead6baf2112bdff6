#pragma once
// The remote ad settings: the ad units with their weights, read by the backend layer from the settings
// document and handed to the ad scheduler (as BaseAdsMaster::DynamicAdData and
// BaseAdsMaster::DynamicAdSettingsData). Plain records; their JSON form (fields in this order) is how the
// scheduler keeps them in local storage.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/json/JsonRecord.h"

// One ad-unit entry.
struct DynamicAdData {
  std::string AppID;      // the application the entry applies to
  std::string AdType;     // "Interstitial", "Rewarded" or "RewardedInterstitial"
  std::string AdUnitID;
  std::int32_t Ratio = 0;  // the entry's weight in the random choice
  std::string DeviceType;  // this build takes "Android"
  std::vector<std::string> LeastFavourableAdSourceInstanceNames;  // sources the priority provider refuses

  bool operator==(const DynamicAdData&) const = default;
  static constexpr auto JsonFields() {
    using D = DynamicAdData;
    using platform::JsonField;
    return std::make_tuple(JsonField("AppID", &D::AppID), JsonField("AdType", &D::AdType),
                           JsonField("AdUnitID", &D::AdUnitID), JsonField("Ratio", &D::Ratio),
                           JsonField("DeviceType", &D::DeviceType),
                           JsonField("LeastFavourableAdSourceInstanceNames", &D::LeastFavourableAdSourceInstanceNames));
  }
};

struct DynamicAdSettingsData {
  bool GatherConsent = false;  // run the consent step before the ad SDK starts
  std::int32_t Version = 0;
  std::vector<DynamicAdData> DynamicAdDatas;

  bool operator==(const DynamicAdSettingsData&) const = default;
  static constexpr auto JsonFields() {
    using S = DynamicAdSettingsData;
    using platform::JsonField;
    return std::make_tuple(JsonField("GatherConsent", &S::GatherConsent), JsonField("Version", &S::Version),
                           JsonField("DynamicAdDatas", &S::DynamicAdDatas));
  }
};
