#pragma once
// An on/off control. A click flips it (or, in a group that does not allow switching off, only
// turns it on). SetIsOn(v, notify=false) changes it from code without calling the listeners.
// The checkmark node (if set) is active exactly while the toggle is on.
#include "platform/toolkit/Listeners.h"
#include "platform/toolkit/NodeRef.h"
#include "platform/toolkit/Selectable.h"

namespace platform::toolkit {

class ToggleGroup;

class Toggle : public Selectable {
public:
  Toggle() = default;
  Toggle(const Toggle& other);
  ~Toggle() override;
  std::unique_ptr<Component> Clone() const override { return std::make_unique<Toggle>(*this); }

  bool IsOn() const { return _isOn; }
  void SetIsOn(bool on, bool notify = true);
  Listeners<bool>& OnValueChanged() { return _onValueChanged; }

  void SetCheckmark(NodeRef node);
  NodeRef Checkmark() const { return _checkmark; }
  // Joins (or with nullptr leaves) a group. Joining while on turns the group's others off.
  void SetGroup(ToggleGroup* group);
  ToggleGroup* Group() const;

  unsigned PointerEvents() const override { return Selectable::PointerEvents() | kPointerClick; }
  void OnPointerClick(const PointerEventData&) override;
  void RemapReferences(const NodeRemap& map) override;

private:
  friend class ToggleGroup;
  void ApplyCheckmark();

  bool _isOn = false;
  Listeners<bool> _onValueChanged;
  NodeRef _checkmark;
  // Toggle and group unregister from each other when either goes, so this is never dangling.
  ToggleGroup* _group = nullptr;
  ToggleGroup* _prototypeGroup = nullptr;  // a copy's group until RemapReferences resolves it
};

}  // namespace platform::toolkit
