/*
 * Passes a component's requests on to its engine: enabling goes to the scene, routines to the
 * routine scheduler, named calls to the delayed-call queue. The route runs from the owning object
 * through its scene to the engine, so it exists only once GameObject::Attach has set _object.
 */
#include "platform/engine/Component.h"

#include <cmath>

#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/detail/Guard.h"
#include "platform/engine/detail/RoutineState.h"

namespace platform {

Component::Component() : _alive(std::make_shared<bool>(true)) {}

// The scene stops routines and cancels delayed calls (MarkDestroyed) before it frees a component.
Component::~Component() = default;

Scene& Component::GetScene() const { return _object->GetScene(); }

Engine& Component::GetEngine() const { return GetScene().GetEngine(); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // Before attachment only the flag is kept, as there is no scene to refresh yet.
  if (_object == nullptr) return;
  Scene::BusyScope busy(GetScene());
  GetScene().Refresh(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (_object == nullptr) {
    Log::Error("StartRoutine called before the component was attached (from its constructor?); ignored");
    return {};
  }
  return GetEngine()._routines.Start(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& routine) {
  // An empty handle, or one whose routine is hosted by another component, is ignored.
  if (!routine._state || routine._state->host != this) return;
  Scene::BusyScope busy(GetScene());
  GetEngine()._routines.Stop(*routine._state);
}

void Component::StopAllRoutines() {
  // Also covers an unattached component: StartRoutine refuses those, so the list is empty and
  // GetScene is not reached.
  if (_routines.empty()) return;
  Scene::BusyScope busy(GetScene());
  GetEngine()._routines.StopAll(*this);
}

void Component::Invoke(std::string name, double delaySeconds, std::function<void()> fn) {
  if (_object == nullptr) {
    Log::Error("Invoke(\"", name, "\") called before the component was attached (from its constructor?); ignored");
    return;
  }
  if (_destroyed) {
    Log::Warning("Invoke(\"", name, "\") on destroyed ", detail::Describe(this), "; ignored");
    return;
  }
  if (!fn) return;
  if (!(delaySeconds > 0)) delaySeconds = 0;  // also NaN
  Engine& engine = GetEngine();
  // The due time is absolute game time: a delay of 2 requested at 5.0 is due at 7.0, however
  // TimeScale changes in between.
  engine._delayedCalls.Schedule(*this, std::move(name), engine.GetClock().Time() + delaySeconds, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) {
  if (_object != nullptr) GetEngine()._delayedCalls.Cancel(*this, name);
}

void Component::CancelAllInvokes() {
  if (_object != nullptr) GetEngine()._delayedCalls.CancelAll(*this);
}

bool Component::IsInvoking(std::string_view name) const {
  return _object != nullptr && GetEngine()._delayedCalls.IsPending(*this, name);
}

// Reads the component's own list, so unlike the named overload it needs no engine.
bool Component::IsInvoking() const { return !_pendingCalls.empty(); }

}  // namespace platform
