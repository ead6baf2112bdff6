#pragma once
// The card game's chat: the sliding panel opened by the chat button (the button slides out to the right
// as the panel slides in from the right), closed again by the button, by any message or mute-all press,
// or by a quick swipe, and the mute-all and unmute-all buttons.
#include "platform/toolkit/Vec2.h"
#include "table/chat/BaseChatView.h"

namespace platform::toolkit {
class Node;
}
class ChatContainerView;

class MavoChatView : public BaseChatView {
public:
  // Scene settings.
  ChatContainerView* ChatContainerViewRef = nullptr;
  platform::toolkit::Node* ChatButtonRectTransform = nullptr;
  platform::toolkit::Node* ChatContainerRectTransform = nullptr;
  platform::toolkit::Node* DisableChatButton = nullptr;  // mute all
  platform::toolkit::Node* EnableChatButton = nullptr;   // unmute all
  float OpenChatAnimationDuration = 0.3f;

  void Init() override;
  void ChatTogglePressed();
  void OpenChat();
  void CloseChat();
  void ChatButtonPressed(const std::string& message) override;
  void MuteTogglePressed() override;
  void UpdateSeatsViewMuteState() override;

  bool IsChatOpen() const { return _chatOpen; }

protected:
  void OnDestroy() override;

private:
  void Slide(platform::toolkit::Vec2 buttonFrom, platform::toolkit::Vec2 buttonTo, platform::toolkit::Vec2 panelFrom,
             platform::toolkit::Vec2 panelTo);

  platform::toolkit::Vec2 _chatButtonOriginalPos, _chatContainerOriginalPos;
  platform::toolkit::Vec2 _chatButtonTargetPos, _chatContainerTargetPos;
  bool _chatOpen = false;
  EventSubscription _closeRequested;
};
