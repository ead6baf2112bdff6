/*
 * Queues the card tweens and plays them on the engine clock. The Add methods stamp a record with
 * its start and end times and insert it into one static list, sorted by end time, which all
 * callers share. Update, run by the one component that claimed the instance in Awake, begins the
 * tweens that are due, applies progress and removes the dead ones. Killing a tween marks it dead
 * but leaves it in the list until that sweep, so indices stay valid while the list is walked.
 */
#include "table/tween/PeltoTweener.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/engine/Engine.h"

namespace sc = platform::scene3d;

namespace {

// Slack for comparing clock times: a start must be passed by more than this, while an end counts
// as reached this much early.
constexpr double kEpsilon = platform::Clock::kTimeEpsilon;

class QueuePort final : public IPeltoTweener {
public:
  bool AnyTweensRunning() const override { return PeltoTweener::AnyTweensRunning(); }
};


}  // namespace

std::vector<std::unique_ptr<PeltoTween>>& PeltoTweener::Tweens() {
  static std::vector<std::unique_ptr<PeltoTween>> tweens;
  return tweens;
}

const IPeltoTweener& PeltoTweener::Queue() {
  static const QueuePort port;
  return port;
}

// The owner's clock comes first because Update compares the stamped times with that same clock.
double PeltoTweener::Now() {
  if (PeltoTweener* owner = _instance.Get()) return owner->GetEngine().GetClock().Time();
  if (platform::Engine* engine = platform::Engine::Current()) return engine->GetClock().Time();
  return 0;
}

void PeltoTweener::Enqueue(std::unique_ptr<PeltoTween> tween) {
  // Kept sorted by end time, largest first: inserting in place is the re-sort.
  auto& tweens = Tweens();
  // Finds the first tween that ends sooner than the new one. With end times 5, 3, 1, a new 3 goes
  // between the old 3 and the 1.
  auto at = std::upper_bound(tweens.begin(), tweens.end(), tween->EndTime,
                             [](double end, const std::unique_ptr<PeltoTween>& t) { return end > t->EndTime; });
  tweens.insert(at, std::move(tween));
}

namespace {

// The delay moves both times: now 10, delay 0.5 and duration 0.25 give a start of 10.5 and an end
// of 10.75.
template <typename T> std::unique_ptr<T> Timed(std::int32_t id, double now, double duration, double delay) {
  auto tween = std::make_unique<T>();
  tween->ID = id;
  tween->StartTime = now + delay;
  tween->EndTime = tween->StartTime + duration;
  return tween;
}

}  // namespace

void PeltoTweener::AddPosTween(std::int32_t id, const PeltoTransformRef& transform, sc::Vec3 endPosition, double duration,
                               double delay) {
  auto tween = Timed<PeltoTweenPosition>(id, Now(), duration, delay);
  tween->EndPosition = endPosition;
  tween->Transform = transform;
  Enqueue(std::move(tween));
}

void PeltoTweener::AddTwoPointPosTween(std::int32_t id, const PeltoTransformRef& transform, sc::Vec3 tweenChangePosition,
                                       sc::Vec3 endPosition, double firstDuration, double secondDuration, double delay) {
  const double now = Now();
  auto first = Timed<PeltoTweenPosition>(id, now, firstDuration, delay);
  first->EndPosition = tweenChangePosition;
  first->Transform = transform;
  // The second leg starts at the moment the first ends, so it takes no delay of its own. With now
  // 10, delay 0.5 and durations 1 and 2, the legs run from 10.5 to 11.5 and from 11.5 to 13.5.
  auto second = Timed<PeltoTweenPosition>(id, first->EndTime, secondDuration, 0);
  second->EndPosition = endPosition;
  second->Transform = transform;
  Enqueue(std::move(first));
  Enqueue(std::move(second));
}

void PeltoTweener::AddScaleTween(std::int32_t id, const PeltoTransformRef& transform, sc::Vec3 endScale, double duration,
                                 double delay) {
  auto tween = Timed<PeltoTweenScale>(id, Now(), duration, delay);
  tween->EndScale = endScale;
  tween->Transform = transform;
  Enqueue(std::move(tween));
}

void PeltoTweener::AddRotTween(std::int32_t id, const PeltoTransformRef& transform, sc::Quat endRotation, double duration,
                               double delay) {
  auto tween = Timed<PeltoTweenRotation>(id, Now(), duration, delay);
  tween->EndRotation = endRotation;
  tween->Transform = transform;
  Enqueue(std::move(tween));
}

void PeltoTweener::AddShakeRotTween(std::int32_t id, const PeltoTransformRef& transform, float maxZRotationDeg,
                                    double duration, double delay) {
  auto tween = Timed<PeltoTweenShakeRotation>(id, Now(), duration, delay);
  // These are offsets from the object's rotation, which is not known until the shake begins;
  // ReadStart turns them into world rotations.
  tween->MaxRotation = sc::Quat::AboutZ(maxZRotationDeg);
  tween->MinRotation = sc::Quat::AboutZ(-maxZRotationDeg);
  tween->Transform = transform;
  Enqueue(std::move(tween));
}

void PeltoTweener::AddTransTween(std::int32_t id, const PeltoMaterialRef& material, sc::Color endColor, double duration,
                                 double delay) {
  auto tween = Timed<PeltoTweenColor>(id, Now(), duration, delay);
  tween->EndColor = endColor;
  tween->Material = material;
  Enqueue(std::move(tween));
}

void PeltoTweener::AddTextTransTween(std::int32_t id, const PeltoTextRef& text, sc::Color endColor, double duration,
                                     double delay) {
  auto tween = Timed<PeltoTweenTextColor>(id, Now(), duration, delay);
  tween->EndColor = endColor;
  tween->TextRef = text;
  Enqueue(std::move(tween));
}

// Jumps the id's tweens to their end values. Walking from the back takes the earliest end first,
// so after a move in two legs of some length the object rests at the final position.
void PeltoTweener::KillTweens(std::int32_t id) {
  auto& tweens = Tweens();
  for (std::size_t i = tweens.size(); i-- > 0;)
    if (tweens[i]->ID == id) Kill(*tweens[i]);
}

// Counts tweens still in their delay, and dead ones until the next sweep, so it can stay true
// right after KillTweens.
bool PeltoTweener::RunningTweenOnID(std::int32_t id) {
  return std::any_of(Tweens().begin(), Tweens().end(), [id](const auto& t) { return t->ID == id; });
}

bool PeltoTweener::AnyTweensRunning() { return !Tweens().empty(); }

std::size_t PeltoTweener::QueuedCount() { return Tweens().size(); }

// Drops the records without touching their targets, which stay where they are, unlike KillTweens.
void PeltoTweener::ForgetAll() { Tweens().clear(); }

// A running tween of the same id and type is finished first. That writes its end value to the
// target, so ReadStart must come after it to pick up the value the new tween really starts from.
void PeltoTweener::Begin(PeltoTween& tween) {
  for (const auto& other : Tweens())
    if (other.get() != &tween && other->ID == tween.ID && other->Type == tween.Type &&
        other->RunningState == PeltoTweenRunningState::Running)
      Kill(*other);
  tween.RunningState = PeltoTweenRunningState::Running;
  if (!tween.ReadStart()) tween.RunningState = PeltoTweenRunningState::Dead;
}

void PeltoTweener::Apply(PeltoTween& tween, double t, bool forceEnd) {
  if (tween.RunningState == PeltoTweenRunningState::Dead) return;
  // Marked before Set runs, so a forced end is final whether or not the target still exists.
  if (forceEnd) tween.RunningState = PeltoTweenRunningState::Dead;
  const double length = tween.EndTime - tween.StartTime;
  // A tween without length counts as complete, which also avoids dividing by zero. u stays
  // unclamped for the shake, while the other kinds use c.
  const double u = length > 0 ? (t - tween.StartTime) / length : 1.0;
  const float c = static_cast<float>(std::clamp(u, 0.0, 1.0));
  if (!tween.Set(c, u, forceEnd)) tween.RunningState = PeltoTweenRunningState::Dead;
}

void PeltoTweener::Kill(PeltoTween& tween) {
  // A shake that never began has no original rotation to go back to.
  if (tween.Type == PeltoTweenType::ShakeRotation && tween.RunningState == PeltoTweenRunningState::Delay) {
    tween.RunningState = PeltoTweenRunningState::Dead;
    return;
  }
  // Forcing the end works for a delayed tween of the other kinds too, since they need no start
  // value for it.
  Apply(tween, tween.EndTime, true);
}

void PeltoTweener::Awake() {
  if (_instance.Get()) {
    platform::Log::Warning("PeltoTweener: another component already runs the card tweens; this one stays idle");
    return;
  }
  _instance = platform::Weak<PeltoTweener>(this);
}

void PeltoTweener::Update() {
  if (_instance.Get() != this) return;
  auto& tweens = Tweens();
  const double t = GetEngine().GetClock().Time();
  // From the back, the tween that ends soonest is handled first, so a first leg reaches its end
  // before the second reads its start.
  for (std::size_t i = tweens.size(); i-- > 0;) {
    PeltoTween& tween = *tweens[i];
    if (tween.RunningState == PeltoTweenRunningState::Delay && t > tween.StartTime + kEpsilon) Begin(tween);
    // A separate test, not an else: after a long frame a tween can begin and finish in the same
    // update and still land on its end value.
    if (tween.RunningState == PeltoTweenRunningState::Running) Apply(tween, t, t >= tween.EndTime - kEpsilon);
  }
  std::erase_if(tweens, [](const auto& t) { return t->RunningState == PeltoTweenRunningState::Dead; });
}
