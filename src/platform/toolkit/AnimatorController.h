#pragma once
// An animator's definition, as data (scene builders write it as a table):
// states with a duration, optional looping, property tracks (linear keys) and events at times;
// transitions taken when a trigger is set (from a named state, or from any state with From "");
// and an optional Next state entered when a non-looping state ends.
#include <string>
#include <vector>

namespace platform::toolkit {

enum class AnimatedProperty {
  AnchoredPositionX,
  AnchoredPositionY,
  Scale,        // uniform local scale
  RotationZ,    // degrees
  Alpha,        // the target's CanvasGroup alpha, else its graphic colour's alpha
  Active,       // >= 0.5 active
};

struct AnimationKey {
  float Time = 0;
  float Value = 0;
};

struct AnimationTrack {
  std::string Path;  // target node relative to the animator's node; "" = the node itself
  AnimatedProperty Property = AnimatedProperty::Alpha;
  std::vector<AnimationKey> Keys;  // sorted by time; held flat before the first / after the last
};

struct AnimationEventKey {
  float Time = 0;
  std::string Name;  // raised through Animator::OnEvent
};

struct AnimationState {
  std::string Name;
  float Duration = 0;
  bool Loop = false;
  std::string Next;  // entered when a non-looping state ends ("" = stay on its last frame)
  std::vector<AnimationTrack> Tracks;
  std::vector<AnimationEventKey> Events;
};

struct AnimationTransition {
  std::string From;  // "" = any state
  std::string Trigger;
  std::string To;
};

struct AnimatorController {
  std::string DefaultState;  // "" = the first state
  std::vector<AnimationState> States;
  std::vector<AnimationTransition> Transitions;

  const AnimationState* Find(const std::string& name) const;
};

}  // namespace platform::toolkit
