// Any bytes as a server reply or a stored player record: reading never crashes, and a player record
// that reads writes back to text that reads to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "backend/layer/BackendJson.h"
#include "backend/layer/DailyBonusData.h"
#include "backend/layer/GetOrRegisterSyncAccountCodeResultObject.h"
#include "backend/layer/PlayerRecordCodec.h"
#include "backend/layer/SyncAccountResultObject.h"
#include "backend/layer/UserDataCollection.h"
#include "platform/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (platform::Log::SetMinimumLevel(platform::LogLevel::Error), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  BackendJson::TryReadReply<UserDataCollection>(text);
  BackendJson::TryReadReply<SyncAccountResultObject>(text);
  BackendJson::TryReadReply<GetOrRegisterSyncAccountCodeResultObject>(text);
  BackendJson::TryReadReply<DailyBonusData>(text);
  if (auto player = PlayerRecordCodec::FromJson(text)) {
    auto again = PlayerRecordCodec::FromJson(PlayerRecordCodec::ToJson(*player));
    if (!again || !(*again == *player)) std::abort();
  }
  return 0;
}
