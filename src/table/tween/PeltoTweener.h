#pragma once
// The card tween engine: moves, scales, turns and shakes the card objects of the 3D table and blends
// material and text colours, linearly on the game clock. Each tween carries an id (for cards, the card
// id), starts after a delay, and is ended early by id. The queue is process-wide: the host's
// computer-player pacing asks whether any tween is still queued (Queue()), so computer moves follow the
// table's animations.
//
// Order: the queue is kept sorted by end time, largest first. Each frame the component walks it from the
// last element (the earliest end) to the first: a waiting tween begins once the clock is past its start
// (strictly, so a tween queued in a frame begins at the earliest in the next one), then a running tween
// is applied, taking its exact end value in the first frame at or after its end; a second walk removes
// the dead ones. A tween that begins ends (at its end value) every other running tween of the same id and
// kind; tweens of other kinds on one id run side by side. A tween whose target is gone dies quietly.
//
// One component runs the queue: the first one created while none is alive. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Weak.h"
#include "session/ports/IPeltoTweener.h"
#include "table/tween/PeltoTween.h"

class PeltoTweener : public platform::Component {
public:
  // Each add reads the game clock once (now) and queues a tween that starts at now + delay and lasts
  // duration seconds.
  static void AddPosTween(std::int32_t id, const PeltoTransformRef& transform, platform::scene3d::Vec3 endPosition,
                          double duration, double delay);
  // Two position tweens on one id: to tweenChangePosition from now + delay for firstDuration, then to
  // endPosition from the first one's end for secondDuration.
  static void AddTwoPointPosTween(std::int32_t id, const PeltoTransformRef& transform,
                                  platform::scene3d::Vec3 tweenChangePosition, platform::scene3d::Vec3 endPosition,
                                  double firstDuration, double secondDuration, double delay);
  static void AddScaleTween(std::int32_t id, const PeltoTransformRef& transform, platform::scene3d::Vec3 endScale,
                            double duration, double delay);
  static void AddRotTween(std::int32_t id, const PeltoTransformRef& transform, platform::scene3d::Quat endRotation,
                          double duration, double delay);
  // Swings between turns of -maxZRotationDeg and +maxZRotationDeg about the object's own z axis.
  static void AddShakeRotTween(std::int32_t id, const PeltoTransformRef& transform, float maxZRotationDeg,
                               double duration, double delay);
  static void AddTransTween(std::int32_t id, const PeltoMaterialRef& material, platform::scene3d::Color endColor,
                            double duration, double delay);
  static void AddTextTransTween(std::int32_t id, const PeltoTextRef& text, platform::scene3d::Color endColor,
                                double duration, double delay);

  // Ends every queued tween with this id at once: its target takes the end value, even for a tween still
  // waiting for its start. A shake that has not begun leaves the rotation as it is.
  static void KillTweens(std::int32_t id);
  // Any tween with this id, in any state (dead ones stay until the end of the next update).
  static bool RunningTweenOnID(std::int32_t id);
  // The queue is not empty: a tween is waiting, running, or was killed and not yet removed.
  static bool AnyTweensRunning();
  static std::size_t QueuedCount();
  // The queue as the pacing port sees it.
  static const IPeltoTweener& Queue();

  // Tests: drops every record without touching its target (a test's scene may already be gone).
  static void ForgetAll();

protected:
  void Awake() override;
  void Update() override;

private:
  static std::vector<std::unique_ptr<PeltoTween>>& Tweens();
  static double Now();
  static void Enqueue(std::unique_ptr<PeltoTween> tween);
  static void Begin(PeltoTween& tween);
  static void Apply(PeltoTween& tween, double t, bool forceEnd);
  static void Kill(PeltoTween& tween);

  static inline platform::Weak<PeltoTweener> _instance;
};
