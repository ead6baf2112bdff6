#pragma once
// Makes its toggles exclusive: turning one on turns the others off (notifying them). With
// AllowSwitchOff=false a click on the toggle that is on keeps it on.
#include <vector>

#include "platform/toolkit/Component.h"

namespace platform::toolkit {

class Toggle;

class ToggleGroup : public ComponentOf<ToggleGroup> {
public:
  ToggleGroup() = default;
  // A copy starts with no members: copied toggles join it when their references are remapped.
  ToggleGroup(const ToggleGroup& o) : ComponentOf<ToggleGroup>(o), _allowSwitchOff(o._allowSwitchOff) {}
  ~ToggleGroup() override;

  bool AllowSwitchOff() const { return _allowSwitchOff; }
  void SetAllowSwitchOff(bool value) { _allowSwitchOff = value; }
  void SetAllTogglesOff(bool notify = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  const std::vector<Toggle*>& Toggles() const { return _toggles; }

private:
  friend class Toggle;
  void Register(Toggle& toggle);
  void Unregister(Toggle& toggle);
  void NotifyOn(Toggle& toggle, bool notify);

  bool _allowSwitchOff = false;
  std::vector<Toggle*> _toggles;
};

}  // namespace platform::toolkit
