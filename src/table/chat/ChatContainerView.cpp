/*
 * Watches the pointer between press and release and raises ECloseRequested when one frame's
 * movement to the right exceeds the threshold.
 */
#include "table/chat/ChatContainerView.h"

#include "platform/toolkit/PointerInput.h"

void ChatContainerView::OnPointerDown(const platform::toolkit::PointerEventData& e) {
  _isMouseDown = true;
  _lastMouseXPos = e.Position.x;
}

void ChatContainerView::OnPointerUp(const platform::toolkit::PointerEventData&) { _isMouseDown = false; }

void ChatContainerView::Update(float) {
  if (!_isMouseDown || !PointerInputRef) return;
  const float x = PointerInputRef->Position().x;
  _delta = x - _lastMouseXPos;
  if (_delta > XDeltaNeededToClose) {
    // Cleared before raising, so one press requests closing at most once.
    _isMouseDown = false;
    ECloseRequested->Raise();
  }
  _lastMouseXPos = x;
}
