/*
 * Draws the common parts of a table seat: the debug marks, the timer ring and the chat bubble.
 * Fill stores the turn length, which UpdateTimer later divides by to get the ring's fill, so the
 * seat must be filled before the ring can show a fraction.
 */
#include "table/BaseGameSeatView.h"

#include <algorithm>

#include "core/DebugAndTest.h"
#include "game/BaseGameClient.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Node.h"

namespace tk = platform::toolkit;

namespace {

// A reference that resolves to no node is skipped, so scene parts may be left unset.
void SetShown(const tk::NodeRef& ref, bool shown) {
  if (tk::Node* node = ref.Get()) node->SetActive(shown);
}

tk::Color Blend(const tk::Color& from, const tk::Color& to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

// The ring's image while it exists and is active in the scene.
tk::Image* ActiveRing(const tk::NodeRef& ref) {
  tk::Node* node = ref.Get();
  return node && node->ActiveInHierarchy() ? node->Get<tk::Image>() : nullptr;
}

}  // namespace

bool BaseGameSeatView::Fill(const BaseGameClient* client, bool /*allowInactivePlayers*/, bool isMaster,
                            bool /*checkForCensoredWords*/, float turnTimeSec) {
  if (!client) {
    FillWithEmptyPlayer();
    return false;
  }
  _turnTime = turnTimeSec;
  const bool debug = DebugAndTest::IsDebug();
  SetShown(IsMasterIndicator, isMaster && debug);
  SetShown(IsAIIndicator, client->ActivityState == BaseGameClient::ClientState::ActiveAI && debug);
  return true;
}

// With a turn time of 0, UpdateTimer draws the ring full instead of dividing.
void BaseGameSeatView::FillWithEmptyPlayer() { _turnTime = 0; }

void BaseGameSeatView::UpdateTimer(float timeRemaining, std::int32_t /*secsRemaining*/) {
  tk::Image* ring = ActiveRing(TimerHighlight);
  if (!ring) return;
  if (timeRemaining <= -1) timeRemaining = _startMediumColorLerp + 1;
  // An empty seat, or a game without turn time, has no time to divide by: the ring shows full.
  ring->SetFillAmount(_turnTime > 0 ? timeRemaining / _turnTime : 1.0f);
  tk::Color colour = StartColor;
  // The lower threshold is tested first, since a time below 5 is also below 10. Each blend runs
  // for one second past its threshold: at 9.5 s the ring is halfway from StartColor to
  // MediumColor, from 9 s down to 5 s it is MediumColor, and at 4.25 s it is three quarters of the
  // way to EndColor.
  if (timeRemaining < _startEndColorLerp)
    colour = Blend(MediumColor, EndColor, std::clamp((_startEndColorLerp - timeRemaining) / _lerpDuration, 0.0f, 1.0f));
  else if (timeRemaining < _startMediumColorLerp)
    colour = Blend(StartColor, MediumColor,
                   std::clamp((_startMediumColorLerp - timeRemaining) / _lerpDuration, 0.0f, 1.0f));
  ring->SetColor(colour);
}

void BaseGameSeatView::ResetTimer() {
  tk::Image* ring = ActiveRing(TimerHighlight);
  if (!ring) return;
  ring->SetFillAmount(1);
  ring->SetColor(StartColor);
}

void BaseGameSeatView::ShowChatBubble(const std::string& /*message*/, const std::string& /*emoji*/) {
  // The pending hide is dropped first, or an earlier message's timer would close the new bubble
  // early: messages at 0 s and 2 s keep it open until 5 s.
  CancelInvoke(HIDE_CHAT_BUBBLE);
  SetShown(ChatBubbleContainer, true);
  Invoke(std::string(HIDE_CHAT_BUBBLE), ChatBubbleLifeSec, [this] { HideChatBubble(); });
}

void BaseGameSeatView::HideChatBubble() { SetShown(ChatBubbleContainer, false); }

void BaseGameSeatView::SetChatEnabled(bool value) { SetShown(ChatContainer, value); }
