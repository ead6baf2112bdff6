#pragma once
// One on-screen seat of the 2D layer: the turn-timer ring, the host and computer-player marks (debug
// mode only), the chat area and the seat's chat bubble. The game's seat view derives from it.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/toolkit/Color.h"
#include "platform/toolkit/NodeRef.h"

class BaseGameClient;

class BaseGameSeatView : public platform::Component {
public:
  static constexpr std::string_view HIDE_CHAT_BUBBLE = "HideChatBubble";
  static constexpr double ChatBubbleLifeSec = 3;

  // ---- scene data
  platform::toolkit::NodeRef TimerHighlight;  // a radially filled image; may be absent
  // The ring's colour from the full turn down to 10 s left, from 10 s to 5 s, and below 5 s.
  platform::toolkit::Color StartColor = platform::toolkit::Color::FromBytes(0, 158, 115);
  platform::toolkit::Color MediumColor = platform::toolkit::Color::FromBytes(240, 190, 40);
  platform::toolkit::Color EndColor = platform::toolkit::Color::FromBytes(213, 94, 0);
  platform::toolkit::NodeRef IsMasterIndicator;
  platform::toolkit::NodeRef IsAIIndicator;
  platform::toolkit::NodeRef ChatContainer;  // may be absent
  platform::toolkit::NodeRef ChatBubbleContainer;

  // With a client: keeps the turn time, shows the marks in debug mode, and answers true. Without one the
  // seat is emptied and the answer is false.
  virtual bool Fill(const BaseGameClient* client, bool allowInactivePlayers, bool isMaster, bool checkForCensoredWords,
                    float turnTimeSec);
  virtual void FillWithEmptyPlayer();
  // isMyTurn: this seat's player is to play in a running game; isPlayer: the seat shows the local player.
  virtual void SetTurnState(bool isMyTurn, bool isPlayer) = 0;
  // Redraws the ring for the time left; -1 or less means no timer. secsRemaining is for the game's seat.
  virtual void UpdateTimer(float timeRemaining, std::int32_t secsRemaining);
  virtual void ResetTimer();
  // Shows the bubble for 3 s after the last message.
  virtual void ShowChatBubble(const std::string& message, const std::string& emoji);
  virtual void HideChatBubble();
  virtual void SetMute(bool isMuted) { (void)isMuted; }
  void SetChatEnabled(bool value);

  float TurnTime() const { return _turnTime; }

protected:
  float _turnTime = 0;
  float _startMediumColorLerp = 10;
  float _startEndColorLerp = 5;
  float _lerpDuration = 1;
};
