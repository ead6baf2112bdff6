#pragma once
// The JSON reply of "GetUserDatas": the account's user documents. An embedded document counts as absent
// when it is missing or has no objectId.
#include <cstdint>
#include <optional>
#include <tuple>

#include "backend/layer/BaseUserData.h"

class UserDataCollection {
public:
  std::optional<BaseUserData> AnonymousUserData;  // this device's account: the document the program works with
  std::optional<BaseUserData> PlatformUserData;   // the document tied to the games-service id, when found
  std::optional<BaseUserData> AppleUserData;      // the document tied to an Apple id, when found
  bool IsNewData = false;                         // the server created the account's data in this call
  std::int32_t RtdbSyncStatus = 0;                // handed on unchanged to the login flow

  static constexpr auto JsonFields() {
    using R = UserDataCollection;
    using platform::JsonField;
    return std::make_tuple(JsonField("AnonymousUserData", &R::AnonymousUserData),
                           JsonField("PlatformUserData", &R::PlatformUserData),
                           JsonField("AppleUserData", &R::AppleUserData), JsonField("IsNewData", &R::IsNewData),
                           JsonField("RtdbSyncStatus", &R::RtdbSyncStatus));
  }
};
