/*
 * Start, focus and pause callbacks write the state they report to one shared external value, then
 * SetApplicationFocus compares it with the internal value and raises the event only on a
 * difference. The latest callback wins.
 */
#include "core/flow/ApplicationFocusHelper.h"

#include "core/DebugAndTest.h"
#include "platform/engine/Engine.h"

void ApplicationFocusHelper::ResetForTests() {
  _focusStateInternal = false;
  _focusStateExternal = false;
  EOnFocusChanged.Clear();
}

void ApplicationFocusHelper::Start() {
  const platform::Application& app = GetEngine().App();
  _focusStateExternal = app.IsFocused() && !app.IsPaused();
  SetApplicationFocus("Start");
}

void ApplicationFocusHelper::OnApplicationFocus(bool hasFocus) {
  _focusStateExternal = hasFocus;
  SetApplicationFocus("OnApplicationFocus");
}

void ApplicationFocusHelper::OnApplicationPause(bool paused) {
  _focusStateExternal = !paused;
  SetApplicationFocus("OnApplicationPause");
}

void ApplicationFocusHelper::SetApplicationFocus(const std::string& whereFrom) {
  if (_focusStateInternal == _focusStateExternal) {
    DebugAndTest::AddMessage("SetApplicationFocus being canceled from: " + whereFrom, DebugAndTest::MessageType::Yellow);
    return;
  }
  // Stored before the event is raised, so a handler that asks FocusState already sees the new
  // value.
  _focusStateInternal = _focusStateExternal;
  DebugAndTest::AddMessage(std::string("SetApplicationFocus ") + (_focusStateInternal ? "True" : "False") +
                               ", whereFrom: " + whereFrom,
                           DebugAndTest::MessageType::Yellow);
  EOnFocusChanged(_focusStateInternal);
}
