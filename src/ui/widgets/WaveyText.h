#pragma once
// A one-off wave over a label: each time the component is enabled, after AnimationDelay, its letters
// rise and fall once, one after another, within TotalAnimationLength.
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/toolkit/Listeners.h"
#include "platform/toolkit/NodeRef.h"

namespace platform::toolkit {
class Label;
}

class WaveyText : public platform::Component {
public:
  float TotalAnimationLength = 5;         // seconds
  float MaxYMove = 100;                   // layout units
  float LetterOverlapTimeMultiplier = 0.25f;
  float AnimationDelay = 0;               // seconds, scene data

  // Called for every label whose text changed; notes a change of its own label.
  void ON_TEXT_CHANGED(platform::toolkit::Label& label);
  bool HasTextChanged() const { return _hasTextChanged; }

protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

private:
  platform::Routine AnimateVertexPositions();
  platform::toolkit::Label* Label() const;

  platform::toolkit::NodeRef _textComponentRef;
  bool _hasTextChanged = false;
  platform::toolkit::Listeners<platform::toolkit::Label&>::Id _subscription = 0;
};
