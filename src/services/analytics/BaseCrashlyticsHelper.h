#pragma once
// Crash-report custom keys ("LastAnalytic", "LastDebugEvent", "GatherConsentState", "InitAll", ...): the
// breadcrumbs a crash report carries. Kept by the platform's crash reporter, which mirrors them to the
// data folder so they survive a crash.
#include <string>

#include "platform/engine/Component.h"

class BaseCrashlyticsHelper : public platform::Component {
public:
  static void SetCrashlyticsKey(const std::string& key, const std::string& value);
};
