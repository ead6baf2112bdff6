/*
 * Plays a controller's states on one node, taking its table as read-only data and keeping the run
 * state (current name, time, set triggers, resolved track targets) in the animator. Each Update
 * may take a transition, then spends the scaled time step across one or more states, raising
 * events before the time moves on and writing track values at the end. Every state change goes
 * through Enter, which resets the clock and bumps a counter. Event handlers may switch state or
 * destroy the node, so Update gives up as soon as FireEvents returns false.
 */
#include "platform/toolkit/Animator.h"

#include "platform/base/Log.h"
#include "platform/toolkit/CanvasGroup.h"
#include "platform/toolkit/Graphic.h"
#include "platform/toolkit/Node.h"

namespace platform::toolkit {

namespace {
// Loop passes count towards this limit too; time still unspent when it is reached is dropped.
constexpr int kMaxStatesPerStep = 16;  // bounds Next chains of zero-length states

// Needs at least one key. Between keys the value is linear: with (0, 0) and (2, 10), t = 0.5 gives
// 0 + 10 * 0.5 / 2 = 2.5. Two inner keys at the same time make a jump: exactly at that time the
// earlier one wins, just after it the later one.
float Evaluate(const std::vector<AnimationKey>& keys, float t) {
  if (t <= keys.front().Time) return keys.front().Value;
  if (t >= keys.back().Time) return keys.back().Value;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].Time) {
      const AnimationKey& a = keys[i - 1];
      const AnimationKey& b = keys[i];
      float span = b.Time - a.Time;
      return span > 0 ? a.Value + (b.Value - a.Value) * (t - a.Time) / span : b.Value;
    }
  }
  // Reached when t is NaN, since every comparison above is then false.
  return keys.back().Value;
}
}  // namespace

const AnimationState* AnimatorController::Find(const std::string& name) const {
  for (const AnimationState& s : States)
    if (s.Name == name) return &s;
  return nullptr;
}

// The copy shares the controller and keeps the speed, but starts with no state, triggers or
// listeners.
Animator::Animator(const Animator& other)
    : ComponentOf<Animator>(other), _controller(other._controller), _speed(other._speed) {}

// An inactive animator is left with an empty state name, which makes Update do nothing until
// activation enters a state.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  _controller = std::move(controller);
  _state.clear();
  if (IsActiveAndEnabled()) OnActivated();
}

void Animator::OnActivated() {
  _triggers.clear();
  _state.clear();
  if (!_controller || _controller->States.empty()) return;
  const AnimationState* start =
      _controller->DefaultState.empty() ? &_controller->States.front() : _controller->Find(_controller->DefaultState);
  if (!start) {
    Log::Warning("toolkit: animator on ", GetNode().Path(), " has no state \"", _controller->DefaultState, "\"");
    start = &_controller->States.front();
  }
  Enter(*start);
}

void Animator::SetTrigger(const std::string& name) { _triggers.insert(name); }
void Animator::ResetTrigger(const std::string& name) { _triggers.erase(name); }

void Animator::Play(const std::string& name) {
  const AnimationState* state = _controller ? _controller->Find(name) : nullptr;
  if (!state) {
    Log::Warning("toolkit: animator on ", GetNode().Path(), " has no state \"", name, "\"");
    return;
  }
  Enter(*state);
}

// Targets are resolved before Apply because it pairs them with tracks by index; a path that finds
// no node still takes a slot. Events at time 0 are not raised here but by the next step that
// advances the state.
void Animator::Enter(const AnimationState& state) {
  _state = state.Name;
  _time = 0;
  _finished = false;
  ++_entries;
  _trackTargets.clear();
  for (const AnimationTrack& track : state.Tracks)
    _trackTargets.push_back(track.Path.empty() ? GetNode().Ref() : NodeRef(GetNode().FindOrNull(track.Path)));
  Apply(state, 0);
}

void Animator::Apply(const AnimationState& state, float time) {
  for (std::size_t i = 0; i < state.Tracks.size() && i < _trackTargets.size(); ++i) {
    const AnimationTrack& track = state.Tracks[i];
    Node* target = _trackTargets[i].Get();
    if (!target || track.Keys.empty()) continue;
    float v = Evaluate(track.Keys, time);
    RectTransform& rt = target->Rect();
    switch (track.Property) {
      case AnimatedProperty::AnchoredPositionX: rt.SetAnchoredPosition({v, rt.AnchoredPosition().y}); break;
      case AnimatedProperty::AnchoredPositionY: rt.SetAnchoredPosition({rt.AnchoredPosition().x, v}); break;
      case AnimatedProperty::Scale: rt.SetLocalScale({v, v}); break;
      case AnimatedProperty::RotationZ: rt.SetLocalRotation(v); break;
      case AnimatedProperty::Alpha:
        if (CanvasGroup* group = target->Get<CanvasGroup>()) group->SetAlpha(v);
        else if (Graphic* graphic = target->Get<Graphic>()) graphic->SetColor(graphic->GetColor().WithAlpha(v));
        break;
      case AnimatedProperty::Active: target->SetActive(v >= 0.5f); break;
    }
  }
}

// Raises the events in [from, to) (and at `to` itself when includeEnd). Returns false when a
// handler moved the animator to another state or destroyed it, so the caller stops.
bool Animator::FireEvents(const AnimationState& state, float from, float to, bool includeEnd) {
  // The node reference is tested before _entries is read again, as the animator dies with its
  // node. Comparing the counter rather than the name also catches a handler that re-enters the
  // same state.
  NodeRef self = GetNode().Ref();
  std::uint64_t entries = _entries;
  for (const AnimationEventKey& e : state.Events) {
    bool inside = e.Time >= from && (e.Time < to || (includeEnd && e.Time <= to));
    if (!inside) continue;
    _onEvent.Invoke(e.Name);
    if (!self.Get() || _entries != entries) return false;
  }
  return true;
}

void Animator::Update(float deltaSeconds) {
  if (!_controller || _state.empty()) return;
  const AnimationState* state = _controller->Find(_state);
  if (!state) return;
  for (const AnimationTransition& t : _controller->Transitions) {
    if ((!t.From.empty() && t.From != _state) || !_triggers.count(t.Trigger)) continue;
    const AnimationState* next = _controller->Find(t.To);
    if (!next) continue;
    // The trigger is used up only once the target state is known to exist. Transitions are taken
    // even at speed 0 or in a finished state, which Enter makes run again.
    _triggers.erase(t.Trigger);
    Enter(*next);
    state = next;
    break;
  }
  float step = deltaSeconds * _speed;
  if (!(step > 0) || _finished) return;
  for (int guard = 0; step > 0 && guard < kMaxStatesPerStep; ++guard) {
    float remaining = state->Duration - _time;
    // Strictly less, so a step landing exactly on Duration takes the ending path and raises the
    // events there. Looping with Duration 1, time 0.9 and step 0.3: events in [0.9, 1] fire, 0.2
    // is left, then those in [0, 0.2) fire and the time becomes 0.2.
    if (step < remaining) {
      if (!FireEvents(*state, _time, _time + step, false)) return;
      _time += step;
      step = 0;
      break;
    }
    if (!FireEvents(*state, _time, state->Duration, true)) return;
    step -= std::max(0.0f, remaining);
    // A looping state of zero length would use up no time, so it is treated as ending.
    if (state->Loop && state->Duration > 0) {
      _time = 0;
      continue;
    }
    _time = std::max(0.0f, state->Duration);
    const AnimationState* next = state->Next.empty() ? nullptr : _controller->Find(state->Next);
    if (!next) {
      _finished = true;
      break;
    }
    Enter(*next);
    state = next;
  }
  // Applies just the state the step stops in; states passed through on the way got their time 0
  // values from Enter.
  Apply(*state, _time);
}

}  // namespace platform::toolkit
