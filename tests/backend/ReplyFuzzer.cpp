// Any bytes as a server reply or a stored player record, statistics or game history: reading never
// crashes, and a record that reads writes back to text that reads to the same record.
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
#include "platform/json/JsonRecord.h"
#include "session/ports/UserGameStats.h"

namespace {

// The stored statistics and history: what reads, writes back to text that reads the same.
template <typename R> void RoundTrips(const std::string& text) {
  R record;
  try {
    platform::OverwriteFromJsonText(text, record);
  } catch (const std::exception&) {
    return;
  }
  R again;
  platform::OverwriteFromJsonText(platform::ToJsonText(record), again);
  if (!(again == record)) std::abort();
}

}  // namespace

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
  RoundTrips<UserGameStats>(text);
  RoundTrips<BaseGameHistoryData>(text);
  RoundTrips<AllGameHistoryDataObject>(text);
  return 0;
}
