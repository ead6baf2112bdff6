#pragma once
// The tweening library: value, scale and move tweens with easing, delays and completion callbacks,
// and delayed calls; each has an id, and belongs to an optional target (any object's address) so all
// tweens of an object can be cancelled at once. Driven by Update(deltaSeconds), called once a frame
// with the game clock's delta; nothing happens between updates.
//
// Order within one Update: tweens in creation order; a tween that reaches its end gets its last update
// (the exact end value) and then its completion callback, and is removed. Tweens created during an
// Update begin at the next one. A tween cancelled before it ends never calls its completion callback.
// A callback that throws is logged and its tween removed; the others go on.
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "platform/crypto/Curve.h"

namespace platform {

// Easing of the progress t in [0, 1]; Curve uses the tween's own curve.
enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo,
  InBack, OutBack,
  OutBounce,
  Curve,
};

float ApplyEase(Ease ease, float t);

struct Vec3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const Vec3&) const = default;
};

using TweenTarget = const void*;

class TweenEngine;

// Settings of a tween just created; every setter is harmless once the tween is gone.
class TweenHandle {
public:
  TweenHandle(TweenEngine* engine, int id) : _engine(engine), _id(id) {}
  int Id() const { return _id; }
  TweenHandle& SetEase(Ease ease);
  TweenHandle& SetEaseCurve(Curve curve);  // also sets Ease::Curve
  TweenHandle& SetDelay(float seconds);
  TweenHandle& SetOnComplete(std::function<void()> onComplete);

private:
  TweenEngine* _engine;
  int _id;
};

class TweenEngine {
public:
  static constexpr std::size_t InitialCapacity = 50;
  static constexpr Ease DefaultEase = Ease::OutQuad;

  explicit TweenEngine(std::size_t capacity = InitialCapacity);

  // onUpdate receives the eased value from `from` to `to` on every update while the tween runs.
  TweenHandle Value(TweenTarget target, float from, float to, float duration, std::function<void(float)> onUpdate);
  // Scale and move tweens apply an eased vector to their target through `apply`.
  TweenHandle Scale(TweenTarget target, Vec3 from, Vec3 to, float duration, std::function<void(const Vec3&)> apply);
  TweenHandle Move(TweenTarget target, Vec3 from, Vec3 to, float duration, std::function<void(const Vec3&)> apply);
  // Calls the action once `delay` seconds have passed.
  TweenHandle DelayedCall(float delay, std::function<void()> action, TweenTarget target = nullptr);

  // Stops the tween without calling its completion callback; false when there is no such tween.
  bool Cancel(int id);
  // Stops every tween and delayed call of the target; returns how many.
  std::size_t CancelAll(TweenTarget target);
  void Clear();

  bool IsTweening(int id) const;
  bool IsTweening(TweenTarget target) const;
  std::size_t Count() const;
  std::size_t Capacity() const { return _tweens.capacity(); }

  void Update(float deltaSeconds);

private:
  friend class TweenHandle;
  enum class Kind { Value, Vector, Call };
  struct Tween {
    int id = 0;
    Kind kind = Kind::Value;
    TweenTarget target = nullptr;
    float duration = 0;
    float delay = 0;
    float elapsed = 0;
    Ease ease = DefaultEase;
    std::optional<Curve> curve;
    float from = 0, to = 0;
    Vec3 fromVector, toVector;
    std::function<void(float)> onValue;
    std::function<void(const Vec3&)> onVector;
    std::function<void()> onComplete;
    bool dead = false;
  };

  TweenHandle Add(Tween tween);
  Tween* Find(int id);
  const Tween* Find(int id) const;

  std::vector<Tween> _tweens;
  int _nextId = 1;
  bool _updating = false;
};

// The process-wide engine that the game uses (ready for 50 tweens); the frame loop calls
// Tweens().Update(gameDelta).
TweenEngine& Tweens();

}  // namespace platform
