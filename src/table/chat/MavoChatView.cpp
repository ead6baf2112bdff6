/*
 * Moves the chat button and the chat panel together between two pairs of positions that Init
 * measures once. OpenChat and CloseChat set the open flag and hand Slide both ends of the move, so
 * the flag already names the new state while the nodes are still travelling. Init has to run
 * before the first slide, since it records those positions.
 */
#include "table/chat/MavoChatView.h"

#include <algorithm>

#include "platform/toolkit/Node.h"
#include "platform/tween/Tweener.h"
#include "table/chat/ChatContainerView.h"

namespace tk = platform::toolkit;

void MavoChatView::Init() {
  BaseChatView::Init();
  // Goes to CloseChat and not to the toggle, so a close request cannot open the chat.
  if (ChatContainerViewRef) _closeRequested = ChatContainerViewRef->ECloseRequested->Attach([this] { CloseChat(); });
  if (ChatButtonRectTransform) {
    _chatButtonOriginalPos = ChatButtonRectTransform->Rect().AnchoredPosition();
    // A button 120 wide resting at x = 40 gets the target 40 + 120 + 100 = 260.
    _chatButtonTargetPos = _chatButtonOriginalPos + tk::Vec2{ChatButtonRectTransform->Rect().Size().x + 100, 0};
  }
  if (ChatContainerRectTransform) {
    _chatContainerOriginalPos = ChatContainerRectTransform->Rect().AnchoredPosition();
    // A panel 600 wide resting at x = 700 gets the target 700 - 675 = 25.
    _chatContainerTargetPos = _chatContainerOriginalPos - tk::Vec2{ChatContainerRectTransform->Rect().Size().x + 75, 0};
  }
}

// The tween callbacks capture this, so none may run after the view is gone.
void MavoChatView::OnDestroy() { platform::Tweens().CancelAll(this); }

void MavoChatView::ChatTogglePressed() {
  if (_chatOpen)
    CloseChat();
  else
    OpenChat();
}

void MavoChatView::Slide(tk::Vec2 buttonFrom, tk::Vec2 buttonTo, tk::Vec2 panelFrom, tk::Vec2 panelTo) {
  platform::TweenEngine& tweens = platform::Tweens();
  // A slide still running would go on writing its own positions over the new ones.
  tweens.CancelAll(this);
  auto place = [this](tk::Vec2 button, tk::Vec2 panel) {
    if (ChatButtonRectTransform) ChatButtonRectTransform->Rect().SetAnchoredPosition(button);
    if (ChatContainerRectTransform) ChatContainerRectTransform->Rect().SetAnchoredPosition(panel);
  };
  place(buttonFrom, panelFrom);
  tweens
      .Value(this, 0, 1, OpenChatAnimationDuration,
             [=](float x) {
               // Keeps both nodes between their ends even if the tween's value overshoots.
               const float t = std::clamp(x, 0.0f, 1.0f);
               place(buttonFrom + (buttonTo - buttonFrom) * t, panelFrom + (panelTo - panelFrom) * t);
             })
      .SetOnComplete([=] { place(buttonTo, panelTo); });
}

void MavoChatView::OpenChat() {
  _chatOpen = true;
  Slide(_chatButtonOriginalPos, _chatButtonTargetPos, _chatContainerOriginalPos, _chatContainerTargetPos);
}

void MavoChatView::CloseChat() {
  _chatOpen = false;
  Slide(_chatButtonTargetPos, _chatButtonOriginalPos, _chatContainerTargetPos, _chatContainerOriginalPos);
}

void MavoChatView::ChatButtonPressed(const std::string& message) {
  BaseChatView::ChatButtonPressed(message);
  ChatTogglePressed();
}

void MavoChatView::MuteTogglePressed() {
  BaseChatView::MuteTogglePressed();
  ChatTogglePressed();
}

void MavoChatView::UpdateSeatsViewMuteState() {
  BaseChatView::UpdateSeatsViewMuteState();
  // Exactly one of the two buttons is left active.
  const bool allMuted = GetAllMuted();
  if (DisableChatButton) DisableChatButton->SetActive(!allMuted);
  if (EnableChatButton) EnableChatButton->SetActive(allMuted);
}
