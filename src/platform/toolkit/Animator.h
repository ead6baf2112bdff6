#pragma once
// Plays an AnimatorController on the game clock (Update(deltaSeconds) from Stage::Update).
// A trigger stays set until a transition uses it (ResetTrigger clears it); each Update first
// takes at most one transition (the first in the table that matches the current state and a set
// trigger), then advances the state's time, applies its tracks and raises the events whose time
// falls in the step: [previous, now), and on the step that ends a non-looping state also the
// events at exactly its Duration. Entering a state applies its tracks at time 0.
// A state's events fire once per pass (each loop of a looping state again). On activation the
// animator restarts in the default state with no triggers set.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/toolkit/AnimatorController.h"
#include "platform/toolkit/Component.h"
#include "platform/toolkit/Listeners.h"
#include "platform/toolkit/NodeRef.h"

namespace platform::toolkit {

class Animator : public ComponentOf<Animator> {
public:
  Animator() = default;
  Animator(const Animator& other);

  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& Controller() const { return _controller; }

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const { return _triggers.count(name) > 0; }
  // Enters a state now (time 0); unknown names are logged and ignored.
  void Play(const std::string& state);

  const std::string& CurrentState() const { return _state; }
  float StateTime() const { return _time; }
  float Speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed; }

  // Animation events by name ("EndAnimation", "ActivateStarExplosionParticles").
  Listeners<const std::string&>& OnEvent() { return _onEvent; }

  bool WantsUpdate() const override { return true; }
  void Update(float deltaSeconds) override;
  void OnActivated() override;

private:
  void Enter(const AnimationState& state);
  void Apply(const AnimationState& state, float time);
  bool FireEvents(const AnimationState& state, float from, float to, bool includeEnd);

  std::shared_ptr<const AnimatorController> _controller;
  std::unordered_set<std::string> _triggers;
  std::string _state;
  float _time = 0;
  float _speed = 1;
  bool _finished = false;
  std::uint64_t _entries = 0;  // counts state entries, so event handlers that switch state are noticed
  std::vector<NodeRef> _trackTargets;  // resolved on entering a state
  Listeners<const std::string&> _onEvent;
};

}  // namespace platform::toolkit
