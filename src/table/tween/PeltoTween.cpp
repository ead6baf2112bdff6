/*
 * Reads and writes the values that the card tweens animate. Each kind first takes its start value
 * from the live target in ReadStart; Set then blends from there to the end value. Targets are
 * resolved again on every call, and a target that is gone makes the call return false, which the
 * tweener takes as the end of the tween.
 */
#include "table/tween/PeltoTween.h"

#include <algorithm>
#include <cmath>

#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"

namespace sc = platform::scene3d;

platform::toolkit::Label* PeltoTextRef::Get() const {
  platform::toolkit::Node* node = Node.Get();
  return node ? node->Get<platform::toolkit::Label>() : nullptr;
}

namespace {

sc::Color Blend(const sc::Color& from, const sc::Color& to, float c) { return sc::Lerp(from, to, c); }

}  // namespace

bool PeltoTweenPosition::ReadStart() {
  sc::Object3D* o = Transform.Get();
  if (!o) return false;
  StartPosition = o->World().Position;
  return true;
}

// With forceEnd the end value is written as it is, with no blend. StartPosition is not used then,
// so a tween ended during its delay, before ReadStart ran, still lands in the right place.
bool PeltoTweenPosition::Set(float c, double, bool forceEnd) {
  sc::Object3D* o = Transform.Get();
  if (!o) return false;
  o->SetWorldPosition(forceEnd ? EndPosition : sc::Lerp(StartPosition, EndPosition, c));
  return true;
}

// Scale is read and written in local space, unlike position and rotation, so EndScale is relative
// to the object's parent.
bool PeltoTweenScale::ReadStart() {
  sc::Object3D* o = Transform.Get();
  if (!o) return false;
  StartScale = o->Local.Scale;
  return true;
}

bool PeltoTweenScale::Set(float c, double, bool forceEnd) {
  sc::Object3D* o = Transform.Get();
  if (!o) return false;
  o->Local.Scale = forceEnd ? EndScale : sc::Lerp(StartScale, EndScale, c);
  return true;
}

bool PeltoTweenRotation::ReadStart() {
  sc::Object3D* o = Transform.Get();
  if (!o) return false;
  StartRotation = o->World().Rotation;
  return true;
}

bool PeltoTweenRotation::Set(float c, double, bool forceEnd) {
  sc::Object3D* o = Transform.Get();
  if (!o) return false;
  o->SetWorldRotation(forceEnd ? EndRotation : sc::Nlerp(StartRotation, EndRotation, c));
  return true;
}

// Run this once per tween: MinRotation and MaxRotation arrive as offsets and are overwritten here
// with full world rotations, so a second call would add the original rotation again.
bool PeltoTweenShakeRotation::ReadStart() {
  sc::Object3D* o = Transform.Get();
  if (!o) return false;
  OriginalRotation = o->World().Rotation;
  // The original on the left: the shake turns the object about its own z axis.
  MaxRotation = OriginalRotation * MaxRotation;
  MinRotation = OriginalRotation * MinRotation;
  return true;
}

// A triangle wave that repeats each time u grows by 0.4. u = 0 gives x = 0.25 and the result 0.25;
// u = 0.15 gives x = 1 and the peak 1; u = 0.35 gives x = 2, which wraps to 0. The clamp keeps
// rounding from pushing the wrapped value out of range.
float PeltoTweenShakeRotation::PingPong(double u) {
  const double x = 5 * u + 0.25;
  const double wrapped = std::clamp(x - 2 * std::floor(x / 2), 0.0, 2.0);
  return static_cast<float>(1 - std::abs(wrapped - 1));
}

// The clamped progress is ignored; the swing follows u alone.
bool PeltoTweenShakeRotation::Set(float, double u, bool forceEnd) {
  sc::Object3D* o = Transform.Get();
  if (!o) return false;
  o->SetWorldRotation(forceEnd ? OriginalRotation : sc::Nlerp(MinRotation, MaxRotation, PingPong(u)));
  return true;
}

bool PeltoTweenColor::ReadStart() {
  sc::QuadVisual* quad = Material.Get();
  if (!quad) return false;
  StartColor = quad->Tint;
  return true;
}

bool PeltoTweenColor::Set(float c, double, bool forceEnd) {
  sc::QuadVisual* quad = Material.Get();
  if (!quad) return false;
  quad->Tint = forceEnd ? EndColor : Blend(StartColor, EndColor, c);
  return true;
}

bool PeltoTweenTextColor::ReadStart() {
  platform::toolkit::Label* label = TextRef.Get();
  if (!label) return false;
  // The label uses the toolkit's colour type, so the channels are copied one by one here and back
  // again in Set.
  const platform::toolkit::Color& c = label->GetColor();
  StartColor = {c.r, c.g, c.b, c.a};
  return true;
}

bool PeltoTweenTextColor::Set(float c, double, bool forceEnd) {
  platform::toolkit::Label* label = TextRef.Get();
  if (!label) return false;
  const sc::Color v = forceEnd ? EndColor : Blend(StartColor, EndColor, c);
  label->SetColor({v.r, v.g, v.b, v.a});
  return true;
}
