#pragma once
// Static entry points for diagnostic lines and the debug console's indicator lights. They are safe at
// any time: while no console object exists (the normal case in a release build) they do nothing and
// IsDebug is false. The console itself derives from this class and becomes Instance when created.
#include <cstdint>
#include <string>
#include <vector>

#include "core/EnumNames.h"
#include "platform/engine/Component.h"
#include "platform/toolkit/Color.h"

class DebugAndTest : public platform::Component {
public:
  enum class MessageType { Red = 0, Green = 1, Blue = 2, Yellow = 3 };  // red errors, yellow warnings

  struct DebugMessage {
    MessageType MsgType = MessageType::Red;
    std::string Message;
    std::int64_t Time = 0;  // local wall-clock ticks of the first occurrence
    std::int32_t count = 1;
  };

  static DebugAndTest* Instance;
  static bool Initialized;
  static bool DoPrintToConsole;
  static bool DoPrintToAppDebugWin;

  ~DebugAndTest() override;

  // Instance exists and its object is active.
  static bool IsDebug();
  static void AddMessage(const std::string& message, MessageType messageType);
  static void SetIndicatorLabel(std::int32_t index, const std::string& label);
  static void SetIndicatorColor(std::int32_t index, const platform::toolkit::Color& color);
  // Kept for the player client's debug path; it does nothing.
  template <typename TGameData> static void SaveGameDataAtEndOfTurn(const TGameData&) {}

  static const std::vector<DebugMessage>& Messages() { return _messages; }
  static bool FilterUpdateNeeded() { return _filterUpdateNeeded; }

protected:
  void Awake() override;
  void OnDestroy() override;

  // The console's one-time set-up; runs once per process (Initialized guards it).
  virtual void Init() { Initialized = true; }
  // The console's indicator lights; indexes outside 0..IndicatorCount()-1 are ignored and logged.
  virtual std::int32_t IndicatorCount() const { return 0; }
  virtual void ApplyIndicatorLabel(std::int32_t /*index*/, const std::string& /*label*/) {}
  virtual void ApplyIndicatorColor(std::int32_t /*index*/, const platform::toolkit::Color& /*color*/) {}

  static std::vector<DebugMessage> _messages;
  static bool _filterUpdateNeeded;

private:
  static bool IndicatorInRange(std::int32_t index);
};

template <> struct EnumNames<DebugAndTest::MessageType> {
  using T = DebugAndTest::MessageType;
  static constexpr EnumMember<T> Members[] = {
      {T::Red, "Red"}, {T::Green, "Green"}, {T::Blue, "Blue"}, {T::Yellow, "Yellow"}};
};
