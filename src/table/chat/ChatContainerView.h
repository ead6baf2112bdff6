#pragma once
// Closes the chat panel on a quick swipe to the right: a press on the panel, then a frame in which the
// pointer moved right by more than XDeltaNeededToClose pixels. Slow drags never close it.
#include "core/Event.h"
#include "platform/toolkit/Component.h"

namespace platform::toolkit {
class PointerInput;
}

class ChatContainerView : public platform::toolkit::ComponentOf<ChatContainerView> {
public:
  float XDeltaNeededToClose = 40;  // screen pixels per frame
  // The stage's pointer, read each frame while pressed.
  const platform::toolkit::PointerInput* PointerInputRef = nullptr;

  // Shared by copies so a template's copy raises to the same listeners.
  std::shared_ptr<Event<>> ECloseRequested = std::make_shared<Event<>>();

  unsigned PointerEvents() const override { return platform::toolkit::kPointerDown | platform::toolkit::kPointerUp; }
  void OnPointerDown(const platform::toolkit::PointerEventData& e) override;
  void OnPointerUp(const platform::toolkit::PointerEventData& e) override;
  bool WantsUpdate() const override { return true; }
  void Update(float deltaSeconds) override;

private:
  bool _isMouseDown = false;
  float _lastMouseXPos = 0;
  float _delta = 0;
};
