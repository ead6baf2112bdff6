#pragma once
// Raw pointer callbacks on a node: down, up, enter, exit (and click). They fire whatever the
// node's interactable state; the listener decides.
#include "platform/toolkit/Component.h"
#include "platform/toolkit/Listeners.h"

namespace platform::toolkit {

class EventTrigger : public ComponentOf<EventTrigger> {
public:
  Listeners<const PointerEventData&>& OnDown() { return _down; }
  Listeners<const PointerEventData&>& OnUp() { return _up; }
  Listeners<const PointerEventData&>& OnEnter() { return _enter; }
  Listeners<const PointerEventData&>& OnExit() { return _exit; }
  Listeners<const PointerEventData&>& OnClick() { return _click; }

  unsigned PointerEvents() const override {
    return kPointerDown | kPointerUp | kPointerEnter | kPointerExit | kPointerClick;
  }
  void OnPointerDown(const PointerEventData& e) override { _down.Invoke(e); }
  void OnPointerUp(const PointerEventData& e) override { _up.Invoke(e); }
  void OnPointerEnter(const PointerEventData& e) override { _enter.Invoke(e); }
  void OnPointerExit(const PointerEventData& e) override { _exit.Invoke(e); }
  void OnPointerClick(const PointerEventData& e) override { _click.Invoke(e); }

private:
  Listeners<const PointerEventData&> _down, _up, _enter, _exit, _click;
};

}  // namespace platform::toolkit
