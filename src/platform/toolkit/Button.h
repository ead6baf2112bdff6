#pragma once
// A button: OnClick fires when a press and its release land on the button while it is
// interactable and the press did not turn into a drag.
#include "platform/toolkit/Listeners.h"
#include "platform/toolkit/Selectable.h"

namespace platform::toolkit {

class Button : public Selectable {
public:
  std::unique_ptr<Component> Clone() const override { return std::make_unique<Button>(*this); }
  Listeners<>& OnClick() { return _onClick; }
  int ClickCount() const { return _clicks; }  // clicks delivered so far (readable state for tests)

  unsigned PointerEvents() const override { return Selectable::PointerEvents() | kPointerClick; }
  void OnPointerClick(const PointerEventData&) override;

private:
  Listeners<> _onClick;
  int _clicks = 0;
};

}  // namespace platform::toolkit
