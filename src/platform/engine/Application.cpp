/*
 * Passes window events on to the scene's active components, running each callback inside
 * RunGuarded. Focus and pause store the new state before the walk, so a callback that asks
 * IsFocused or IsPaused already sees it.
 */
#include "platform/engine/Application.h"

#include "platform/engine/Component.h"
#include "platform/engine/Scene.h"
#include "platform/engine/detail/Guard.h"

namespace platform {

void Application::DispatchFocus(bool hasFocus) {
  _focused = hasFocus;
  _scene.ForEachActive([&](Component& component) {
    detail::RunGuarded("OnApplicationFocus", &component, [&] { component.OnApplicationFocus(hasFocus); });
  });
}

void Application::DispatchPause(bool paused) {
  _paused = paused;
  _scene.ForEachActive([&](Component& component) {
    detail::RunGuarded("OnApplicationPause", &component, [&] { component.OnApplicationPause(paused); });
  });
}

void Application::DispatchQuit() {
  _scene.ForEachActive([&](Component& component) {
    detail::RunGuarded("OnApplicationQuit", &component, [&] { component.OnApplicationQuit(); });
  });
}

}  // namespace platform
