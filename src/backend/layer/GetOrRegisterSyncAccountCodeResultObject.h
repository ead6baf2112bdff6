#pragma once
// The JSON reply of "GetOrRegisterSyncAccountCode".
#include <string>
#include <tuple>

#include "platform/json/JsonRecord.h"

class GetOrRegisterSyncAccountCodeResultObject {
public:
  std::string syncCode;  // the account's sync code

  static constexpr auto JsonFields() {
    return std::make_tuple(platform::JsonField("syncCode", &GetOrRegisterSyncAccountCodeResultObject::syncCode));
  }
};
