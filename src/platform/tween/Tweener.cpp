/*
 * Runs time-based animations and delayed calls from one vector of tweens kept in creation order.
 * The factory methods fill in a Tween and pass it to Add, which gives it an id; handles hold that
 * id and look the tween up again on each call, since elements move when the vector grows. Update
 * advances the tweens, eases their progress and runs the callbacks. Cancelling only marks a tween
 * dead, so callbacks can cancel or clear while Update is iterating, and the dead entries are
 * erased at the end of the pass.
 */
#include "platform/tween/Tweener.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include "platform/base/Log.h"

namespace platform {

float ApplyEase(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  constexpr float pi = std::numbers::pi_v<float>;
  // Sets how far the Back easings overshoot: at t = 0.5 InBack gives about -0.088 and OutBack
  // about 1.088, so results can leave the range 0 to 1.
  constexpr float back = 1.70158f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      const float u = t - 1;
      return u * u * u + 1;
    }
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
    case Ease::InSine: return 1 - std::cos(t * pi / 2);
    case Ease::OutSine: return std::sin(t * pi / 2);
    case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
    // The formula gives 2^-10 at t = 0, not 0, so the start is special-cased; OutExpo does the
    // same at its end.
    case Ease::InExpo: return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InBack: return t * t * ((back + 1) * t - back);
    case Ease::OutBack: {
      const float u = t - 1;
      return u * u * ((back + 1) * u + back) + 1;
    }
    case Ease::OutBounce: {
      // Four parabolas that meet at 1. At t = 1/d the first gives 1, and the second gives 0.25 +
      // 0.75 = 1.
      constexpr float n = 7.5625f, d = 2.75f;
      if (t < 1 / d) return n * t * t;
      if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
      }
      if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
      }
      t -= 2.625f / d;
      return n * t * t + 0.984375f;
    }
    case Ease::Curve: return t;  // the tween's curve is applied by the engine
  }
  return t;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (auto* tween = _engine->Find(_id)) tween->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetEaseCurve(Curve curve) {
  if (auto* tween = _engine->Find(_id)) {
    tween->curve = std::move(curve);
    tween->ease = Ease::Curve;
  }
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (auto* tween = _engine->Find(_id)) tween->delay = std::max(0.0f, seconds);
  return *this;
}

TweenHandle& TweenHandle::SetOnComplete(std::function<void()> onComplete) {
  if (auto* tween = _engine->Find(_id)) tween->onComplete = std::move(onComplete);
  return *this;
}

TweenEngine::TweenEngine(std::size_t capacity) { _tweens.reserve(capacity); }

TweenHandle TweenEngine::Add(Tween tween) {
  // Ids count up and are not reused after a tween ends, so an old handle does not reach a newer
  // tween.
  tween.id = _nextId++;
  if (!std::isfinite(tween.duration) || tween.duration < 0) tween.duration = 0;
  if (!std::isfinite(tween.delay) || tween.delay < 0) tween.delay = 0;
  const int id = tween.id;
  _tweens.push_back(std::move(tween));
  return TweenHandle(this, id);
}

TweenHandle TweenEngine::Value(TweenTarget target, float from, float to, float duration,
                               std::function<void(float)> onUpdate) {
  Tween tween;
  tween.kind = Kind::Value;
  tween.target = target;
  tween.from = from;
  tween.to = to;
  tween.duration = duration;
  tween.onValue = std::move(onUpdate);
  return Add(std::move(tween));
}

TweenHandle TweenEngine::Scale(TweenTarget target, Vec3 from, Vec3 to, float duration,
                               std::function<void(const Vec3&)> apply) {
  Tween tween;
  tween.kind = Kind::Vector;
  tween.target = target;
  tween.fromVector = from;
  tween.toVector = to;
  tween.duration = duration;
  tween.onVector = std::move(apply);
  return Add(std::move(tween));
}

TweenHandle TweenEngine::Move(TweenTarget target, Vec3 from, Vec3 to, float duration,
                              std::function<void(const Vec3&)> apply) {
  // Move and Scale are the same vector tween; only the apply callback decides what the vector
  // changes.
  return Scale(target, from, to, duration, std::move(apply));
}

TweenHandle TweenEngine::DelayedCall(float delay, std::function<void()> action, TweenTarget target) {
  Tween tween;
  tween.kind = Kind::Call;
  tween.target = target;
  tween.delay = delay;
  // The action is stored as the completion callback, so calling SetOnComplete on the returned
  // handle replaces it.
  tween.onComplete = std::move(action);
  return Add(std::move(tween));
}

TweenEngine::Tween* TweenEngine::Find(int id) {
  for (Tween& tween : _tweens)
    if (tween.id == id && !tween.dead) return &tween;
  return nullptr;
}

const TweenEngine::Tween* TweenEngine::Find(int id) const {
  for (const Tween& tween : _tweens)
    if (tween.id == id && !tween.dead) return &tween;
  return nullptr;
}

bool TweenEngine::Cancel(int id) {
  Tween* tween = Find(id);
  if (!tween) return false;
  tween->dead = true;
  return true;
}

std::size_t TweenEngine::CancelAll(TweenTarget target) {
  std::size_t count = 0;
  // Tweens created without a target hold null, so a null argument must not match them all.
  if (!target) return 0;
  for (Tween& tween : _tweens)
    if (tween.target == target && !tween.dead) {
      tween.dead = true;
      ++count;
    }
  return count;
}

void TweenEngine::Clear() {
  for (Tween& tween : _tweens) tween.dead = true;
  // During an update the entries are only marked dead, because Update still indexes the vector up
  // to the count it took at the start.
  if (!_updating) _tweens.clear();
}

bool TweenEngine::IsTweening(int id) const { return Find(id) != nullptr; }

bool TweenEngine::IsTweening(TweenTarget target) const {
  return std::any_of(_tweens.begin(), _tweens.end(),
                     [target](const Tween& t) { return !t.dead && t.target == target && target; });
}

std::size_t TweenEngine::Count() const {
  return static_cast<std::size_t>(std::count_if(_tweens.begin(), _tweens.end(), [](const Tween& t) { return !t.dead; }));
}

void TweenEngine::Update(float deltaSeconds) {
  if (_updating) {
    Log::Warning("tween update called from inside a tween callback; ignored");
    return;
  }
  // A bad delta counts as zero time, but the pass still runs, so a tween with zero duration and no
  // delay finishes even then.
  if (!std::isfinite(deltaSeconds) || deltaSeconds < 0) deltaSeconds = 0;
  _updating = true;
  // Only the tweens that existed when the update began; the vector may grow while callbacks run, so
  // every access goes by index.
  const std::size_t count = _tweens.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (_tweens[i].dead) continue;
    _tweens[i].elapsed += deltaSeconds;
    const Tween& tween = _tweens[i];
    if (tween.elapsed < tween.delay) continue;
    // With delay 0.5, duration 2 and elapsed 1.5, running is 1 and t is 0.5; OutQuad turns that
    // into 0.75, so a value from 0 to 10 becomes 7.5.
    const float running = tween.elapsed - tween.delay;
    const bool finished = tween.kind == Kind::Call || tween.duration <= 0 || running >= tween.duration;
    const float t = finished ? 1.0f : running / tween.duration;
    const float eased = tween.ease == Ease::Curve && tween.curve ? tween.curve->Evaluate(t) : ApplyEase(tween.ease, t);
    // Copies: callbacks may add tweens, which moves the vector's elements.
    std::function<void()> apply;
    if (tween.kind == Kind::Value && tween.onValue) {
      // The end value is used directly when finished, so rounding or a curve that does not end at
      // 1 cannot shift the final result.
      const float value = finished ? tween.to : tween.from + (tween.to - tween.from) * eased;
      apply = [onValue = tween.onValue, value] { onValue(value); };
    } else if (tween.kind == Kind::Vector && tween.onVector) {
      const Vec3 a = tween.fromVector, b = tween.toVector;
      const Vec3 value = finished ? b : Vec3{a.x + (b.x - a.x) * eased, a.y + (b.y - a.y) * eased, a.z + (b.z - a.z) * eased};
      apply = [onVector = tween.onVector, value] { onVector(value); };
    }
    std::function<void()> onComplete;
    if (finished) {
      // Taken out and marked dead before any callback runs, so during its last update the tween no
      // longer counts as running and Cancel on it returns false.
      onComplete = std::move(_tweens[i].onComplete);
      _tweens[i].dead = true;
    }
    try {
      if (apply) apply();
      // Not reached if apply throws, so a failed last update skips the completion callback.
      if (onComplete) onComplete();
    } catch (const std::exception& error) {
      Log::Error("tween ", _tweens[i].id, " callback failed: ", error.what());
      _tweens[i].dead = true;
    } catch (...) {
      Log::Error("tween ", _tweens[i].id, " callback failed with an unknown exception");
      _tweens[i].dead = true;
    }
  }
  // Erasing keeps the survivors in creation order and waits until the loop is over, since removing
  // entries earlier would shift the indices.
  std::erase_if(_tweens, [](const Tween& t) { return t.dead; });
  _updating = false;
}

TweenEngine& Tweens() {
  // Constructed on the first call and shared by all callers.
  static TweenEngine engine(TweenEngine::InitialCapacity);
  return engine;
}

}  // namespace platform
