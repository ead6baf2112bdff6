/*
 * Forwards each key and value unchanged to the platform's crash-key store.
 */
#include "services/analytics/BaseCrashlyticsHelper.h"

#include "platform/phone/CrashKeys.h"

void BaseCrashlyticsHelper::SetCrashlyticsKey(const std::string& key, const std::string& value) {
  platform::CrashKeys::SetCustomKey(key, value);
}
