#pragma once
// The JSON reply of "SyncAccount": the account a sync code belongs to.
#include <optional>
#include <string>
#include <tuple>

#include "backend/layer/BaseUserData.h"

class SyncAccountResultObject {
public:
  std::string pointer;                   // the device pointer (backend user id) of the code's account
  std::optional<BaseUserData> userData;  // that account's user document; absent without an objectId

  static constexpr auto JsonFields() {
    using R = SyncAccountResultObject;
    return std::make_tuple(platform::JsonField("pointer", &R::pointer), platform::JsonField("userData", &R::userData));
  }
};
