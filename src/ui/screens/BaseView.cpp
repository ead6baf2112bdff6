/*
 * Turns the stage's back-key callback into a flag that Update polls: the callback sets it while
 * the view is enabled, and Update clears it before calling the responder.
 */
#include "ui/screens/BaseView.h"

#include "platform/engine/GameObject.h"
#include "platform/toolkit/Stage.h"
#include "ui/screens/IBackButtonResponder.h"

void BaseView::Activate() { Object().SetActive(true); }

void BaseView::Deactivate() { Object().SetActive(false); }

void BaseView::Listen() {
  // Update calls this again because StageRef may be set after OnEnable; _listenedStage prevents a
  // second listener while the stage stays the same.
  if (!StageRef || StageRef == _listenedStage || !dynamic_cast<IBackButtonResponder*>(this)) return;
  _listenedStage = StageRef;
  // The callback holds the shared record and not the view, so a press after the view is gone
  // touches no freed memory.
  std::shared_ptr<BackKey> key = _backKey;
  StageRef->Input().OnBack().Add([key] {
    if (key->Listening) key->Pressed = true;
  });
}

void BaseView::OnEnable() {
  _backKey->Listening = true;
  Listen();
}

void BaseView::Update() {
  Listen();
  if (!_backKey->Pressed) return;
  _backKey->Pressed = false;
  if (auto* responder = dynamic_cast<IBackButtonResponder*>(this)) responder->BackButtonClicked();
}

void BaseView::OnDisable() {
  _backKey->Listening = false;
  _backKey->Pressed = false;
}
