/*
 * Keeps one running list of diagnostic messages and gates the indicator lights, all through the
 * single console object held in Instance. Awake registers that object and runs Init if no earlier
 * console did. AddMessage then feeds the list, the log or both, depending on the two DoPrint
 * switches. The list and the flags are static, so they outlast the console that filled them.
 */
#include "core/DebugAndTest.h"

#include "platform/base/Log.h"
#include "platform/engine/CivilTime.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

DebugAndTest* DebugAndTest::Instance = nullptr;
bool DebugAndTest::Initialized = false;
bool DebugAndTest::DoPrintToConsole = true;
bool DebugAndTest::DoPrintToAppDebugWin = true;
std::vector<DebugAndTest::DebugMessage> DebugAndTest::_messages;
bool DebugAndTest::_filterUpdateNeeded = false;

DebugAndTest::~DebugAndTest() {
  // A newer console may already have replaced this one in Instance, and it must stay registered
  // when the older one goes.
  if (Instance == this) Instance = nullptr;
}

void DebugAndTest::Awake() {
  Instance = this;
  if (!Initialized) Init();
}

void DebugAndTest::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

bool DebugAndTest::IsDebug() {
  return Instance != nullptr && !Instance->IsDestroyed() && Instance->Object().ActiveInHierarchy();
}

void DebugAndTest::AddMessage(const std::string& message, MessageType messageType) {
  // Without a console the message is dropped, not kept for a later one.
  if (Instance == nullptr) return;
  if (!Initialized) Instance->Init();
  const std::int64_t now = Instance->GetEngine().GetClock().LocalNowTicks();
  if (DoPrintToAppDebugWin) {
    // Only the newest entry is compared, so A, A, B, A gives three entries with counts 2, 1 and 1.
    // A repeat keeps the first Time.
    if (!_messages.empty() && _messages.back().Message == message && _messages.back().MsgType == messageType) {
      ++_messages.back().count;
    } else {
      _messages.push_back({messageType, message, now, 1});
    }
    // A raised count changes what is shown too, so repeats also set the flag.
    _filterUpdateNeeded = true;
  }
  if (DoPrintToConsole) platform::Log::Info(platform::CivilTime::FromTicks(now).DateTimeText(), ": ", message);
}

bool DebugAndTest::IndicatorInRange(std::int32_t index) {
  if (Instance == nullptr) return false;
  // With four lights, 0 to 3 pass; with the base count of 0, no index does. True also assures the
  // callers that Instance is set.
  if (index >= 0 && index < Instance->IndicatorCount()) return true;
  platform::Log::Warning("DebugAndTest: no indicator light ", index, " (the console has ", Instance->IndicatorCount(), ")");
  return false;
}

void DebugAndTest::SetIndicatorLabel(std::int32_t index, const std::string& label) {
  if (IndicatorInRange(index)) Instance->ApplyIndicatorLabel(index, label);
}

void DebugAndTest::SetIndicatorColor(std::int32_t index, const platform::toolkit::Color& color) {
  if (IndicatorInRange(index)) Instance->ApplyIndicatorColor(index, color);
}
