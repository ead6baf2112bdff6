#pragma once
// The remote ad settings, built from the document "Settings/DynamicAdSettings".
#include <cstdint>
#include <vector>

#include "backend/layer/DynamicAdData.h"

class DynamicAdSettingsData {
public:
  bool GatherConsent = false;
  std::int32_t Version = 0;
  std::vector<DynamicAdData> DynamicAdDatas;

  friend bool operator==(const DynamicAdSettingsData&, const DynamicAdSettingsData&) = default;
};
