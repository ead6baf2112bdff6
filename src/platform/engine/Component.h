#pragma once
// The base of every behaviour attached to a GameObject: lifecycle callbacks, routines, delayed calls.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Routine.h"
#include "platform/engine/RoutineHandle.h"

namespace platform {

class Engine;
class GameObject;
class Scene;
namespace detail {
struct RoutineState;
class RoutineScheduler;
class DelayedCalls;
}  // namespace detail

// Lifecycle, as the engine calls it (all on the main thread; an exception escaping any callback is caught,
// logged with the object's path, and the engine goes on with the next call):
//
//   Awake        once, the first time the component's object is active in the hierarchy: at AddComponent,
//                or when the object (or a parent) is activated later, or when Scene::Build's builder
//                returns for everything it created (so a builder sets fields and ...Ref links first).
//                Called even when the component itself is disabled.
//   OnEnable     right after Awake, and whenever it becomes active and enabled again.
//   Start        once, at the beginning of the first frame that begins while the component is active and
//                enabled (so a component created or enabled during frame N starts in frame N+1), before
//                that frame's FixedUpdate and Update. Components start in creation order.
//   FixedUpdate  per fixed step (Clock::FixedDeltaTime), after Start, before Update.
//   Update       once per frame, started active components in creation order. A component created during
//                a frame is first updated in the next one.
//   LateUpdate   once per frame after every Update, same order.
//   OnDisable    when it stops being active and enabled (SetEnabled(false), its object or a parent
//                deactivated, or it is destroyed while enabled). Its routines are stopped just before.
//   OnDestroy    when it is destroyed, after OnDisable, if Awake had run. See Scene::Destroy for when.
//   OnApplicationFocus / OnApplicationPause / OnApplicationQuit: see Application; only active, enabled
//                components receive them, in creation order.
//
// Create components with GameObject::AddComponent<T>(constructor args...); the object owns them.
class Component {
public:
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& Object() const { return *_object; }
  Scene& GetScene() const;
  Engine& GetEngine() const;

  bool IsEnabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled, object active in the hierarchy, awake and not destroyed: the state in which it gets callbacks.
  bool IsActiveAndEnabled() const { return _enabledDelivered; }
  bool IsDestroyed() const { return _destroyed; }

  // --- Routines -------------------------------------------------------------------------------------
  // Runs the routine's body now up to its first suspension and returns its handle. Refused with a
  // warning (the handle reads Stopped, the body never runs) when the component is not active and enabled.
  // A routine that is already running on another component cannot be started again (it is consumed).
  RoutineHandle StartRoutine(Routine routine);
  // Stops it if it belongs to this component and still runs; its frame is freed (see Routine.h).
  void StopRoutine(const RoutineHandle& routine);
  void StopAllRoutines();

  // --- Named delayed calls ---------------------------------------------------------------------------
  // Calls fn once game time has advanced by delaySeconds (negative or NaN count as 0), in the
  // DelayedCalls phase of the first frame where it is due. Due calls fire in due-time order, ties in the
  // order they were scheduled. A call scheduled during the DelayedCalls phase fires at the earliest in the
  // next frame. Several calls may be pending under one name. Delayed calls keep firing while the
  // component is disabled and are all cancelled when it is destroyed.
  void Invoke(std::string name, double delaySeconds, std::function<void()> fn);
  void CancelInvoke(std::string_view name);  // every pending call of that name
  void CancelAllInvokes();
  bool IsInvoking(std::string_view name) const;
  bool IsInvoking() const;  // any name

  // For Weak<T>: reads true until Destroy is requested.
  std::weak_ptr<const bool> AliveToken() const { return _alive; }

protected:
  Component();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

private:
  friend class GameObject;
  friend class Scene;
  friend class Application;
  friend class detail::RoutineScheduler;
  friend class detail::DelayedCalls;

  struct PendingCallKey {
    std::uint32_t slot;
    std::uint64_t sequence;
  };

  GameObject* _object = nullptr;
  std::uint64_t _sequence = 0;      // creation order across the whole scene
  bool _enabled = true;
  bool _awake = false;              // Awake delivered
  bool _enabledDelivered = false;   // OnEnable delivered and OnDisable not yet
  bool _started = false;
  bool _startQueued = false;
  bool _inBuild = false;            // created inside an unfinished Scene::Build
  bool _destroyed = false;          // Destroy requested
  bool _endDelivered = false;       // OnDisable/OnDestroy handled at the destruction point
  std::shared_ptr<bool> _alive;
  std::vector<std::shared_ptr<detail::RoutineState>> _routines;
  std::vector<PendingCallKey> _pendingCalls;
};

}  // namespace platform
