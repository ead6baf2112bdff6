#pragma once
// Group settings that multiply down a subtree: Alpha scales the drawing of everything below;
// Interactable=false makes every control below non-interactable (they still block input);
// BlocksRaycasts=false makes everything below invisible to hit testing. IgnoreParentGroups stops
// the walk upwards at this group.
#include "platform/toolkit/Component.h"

namespace platform::toolkit {

class CanvasGroup : public ComponentOf<CanvasGroup> {
public:
  float Alpha() const { return _alpha; }
  void SetAlpha(float alpha);  // clamped to 0..1
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool value) { _interactable = value; }
  bool BlocksRaycasts() const { return _blocksRaycasts; }
  void SetBlocksRaycasts(bool value) { _blocksRaycasts = value; }
  bool IgnoreParentGroups() const { return _ignoreParentGroups; }
  void SetIgnoreParentGroups(bool value) { _ignoreParentGroups = value; }

  // The combined effect of the enabled groups on a node and its ancestors.
  static float EffectiveAlpha(const Node& node);
  static bool AllowsInteraction(const Node& node);
  static bool AllowsRaycasts(const Node& node);

private:
  float _alpha = 1;
  bool _interactable = true;
  bool _blocksRaycasts = true;
  bool _ignoreParentGroups = false;
};

}  // namespace platform::toolkit
