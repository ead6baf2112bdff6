/*
 * Shows one player's seat: name, level, score, turn look, chat bubble and the bubble of lost
 * points. Turn changes are stored as a pending sprite and colour and applied a little later, so
 * that the skip mark and the turn sound can be handled in one place. Scores are either set
 * outright or counted up by a tween, and a plain refresh does not disturb a running count. The
 * score bubble is driven by delayed calls or by routines that wait frame by frame on the game
 * clock. Tweens and delayed calls capture the seat, so they are cancelled when it is destroyed.
 */
#include "table/view2d/MavoGameSeatView.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/InvariantFormat.h"
#include "game/MavoGameClient.h"
#include "game/tutorial/MavoTutorialMaster.h"
#include "platform/engine/Awaitables.h"
#include "platform/engine/Engine.h"
#include "platform/toolkit/Animator.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/tween/Tweener.h"
#include "session/ports/ISoundPlayer.h"
#include "table/TableTime.h"
#include "ui/images/ImageURLLoader.h"

namespace tk = platform::toolkit;

namespace {
void Show(tk::Node* node, bool shown) {
  if (node) node->SetActive(shown);
}
void ShowImage(tk::Image* image, bool shown) {
  if (image) image->GetNode().SetActive(shown);
}
void ShowLabel(tk::Label* label, bool shown) {
  if (label) label->GetNode().SetActive(shown);
}
// Compares the squared distance over the four channels, which tolerates rounding of about 0.00001.
// A single colour step of 1/255 gives roughly 0.000015 and counts as different.
bool SameColor(const tk::Color& a, const tk::Color& b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}
// Sprites are matched by name, so two sprite values with the same name count as one. An image
// without a sprite matches none.
bool ShowsSprite(const tk::Image& image, const tk::Sprite& sprite) {
  return image.GetSprite() && image.GetSprite()->Name == sprite.Name;
}
}  // namespace

void MavoGameSeatView::OnDestroy() {
  // Delayed bubble calls and count-ups hold this seat.
  platform::Tweens().CancelAll(this);
  _scoreTweenID = -1;
}

// Stops when the base class reports that no player was filled in. After that the client is
// dereferenced, so a true result has to imply a client that is not null.
bool MavoGameSeatView::Fill(const BaseGameClient* client, bool allowInactivePlayers, bool isMaster,
                            bool checkForCensoredWords, float turnTimeSec) {
  if (!BaseGameSeatView::Fill(client, allowInactivePlayers, isMaster, checkForCensoredWords, turnTimeSec)) return false;
  // An inactive client who is allowed in is still filled in, but the seat object stays hidden.
  Show(SeatObject, !(allowInactivePlayers && client->ActivityState == BaseGameClient::ClientState::Inactive));
  if (PlayerLevel) PlayerLevel->SetText(InvariantFormat::GroupedNumber(client->PlayersLevel));
  ShowImage(PlayerTurnStateImage, true);
  if (PlayerName) PlayerName->SetText(client->PlayersName.value_or(""));
  const auto* mavoClient = dynamic_cast<const MavoGameClient*>(client);
  const std::int32_t total = mavoClient ? mavoClient->TotalScore() : 0;
  // Equal start and end scores request a plain refresh, which leaves a count-up in progress alone.
  // A client of another type counts as 0.
  SetPlayerScore(total, total, false, 0, 0);
  return true;
}

void MavoGameSeatView::FillWithEmptyPlayer() {
  BaseGameSeatView::FillWithEmptyPlayer();
  Show(SeatObject, false);
  Show(ChatContainer.Get(), false);
  ShowImage(PlayerTurnStateImage, false);
}

// Stores the look and applies it after TurnLookDelaySec. Cancelling the earlier call means that of
// several quick changes only the last one is applied, with the sound flag that belongs to it.
void MavoGameSeatView::SetTurnState(bool isMyTurn, bool isPlayer) {
  _pendingSprite = isMyTurn ? ActiveTurnSprite : InactiveTurnSprite;
  _pendingColor = isMyTurn ? tk::Color::White() : _inactiveTurnColor;
  _shouldPlayTurnSwitchSound = isMyTurn && isPlayer;
  CancelInvoke(kSetTurnLook);
  Invoke(kSetTurnLook, TurnLookDelaySec, [this] { SetPlayerTurnStateSpriteAndColor(); });
}

void MavoGameSeatView::SetPlayerTurnStateSpriteAndColor() {
  if (!PlayerTurnStateImage) return;
  // The colour tells whether the look really changes: a repeated update for a turn already shown
  // in white neither plays the sound again nor reports the tutorial steps again. The check has to
  // come before the colour is written below.
  if (_shouldPlayTurnSwitchSound && !SameColor(PlayerTurnStateImage->GetColor(), _pendingColor)) {
    if (ISoundPlayer::Instance) ISoundPlayer::Instance->PlayNamedSound(ISoundPlayer::MavoSoundName::PlayerTurn);
    if (MavoTutorialMasterRef) {
      using Step = MavoTutorialMain::StepTypes;
      static constexpr std::array<Step, 6> kTurnSteps{
          Step::WaitForPlayerTurnToPlayGreenPlus,        Step::WaitForPlayerTurnToShowSkipExplanation,
          Step::WaitForPlayerTurnToPlayKing,             Step::WaitForPlayerTurnToShowDraw6Explanation,
          Step::WaitForPlayerTurnToShowSuperMavoExplanation, Step::WaitforPlayerTurnToShowSwitchDirection};
      MavoTutorialMasterRef->FinishMainTutorialStep(std::span<const Step>(kTurnSteps));
    }
  }
  if (ShowsSprite(*PlayerTurnStateImage, SkipTurnSprite)) return;  // the skip mark ends with the inactive look
  PlayerTurnStateImage->SetSprite(_pendingSprite);
  PlayerTurnStateImage->SetColor(_pendingColor);
}

void MavoGameSeatView::SkipTurnAnimation() {
  if (PlayerTurnStateImage) {
    PlayerTurnStateImage->SetSprite(SkipTurnSprite);
    // White shows the skip sprite untinted, whatever the inactive colour was.
    PlayerTurnStateImage->SetColor(tk::Color::White());
  }
  Invoke(kEndSkip, SkipMarkSec, [this] { EndSkipTurnAnimation(); });
}

void MavoGameSeatView::EndSkipTurnAnimation() {
  if (!PlayerTurnStateImage) return;
  PlayerTurnStateImage->SetSprite(InactiveTurnSprite);
  PlayerTurnStateImage->SetColor(_inactiveTurnColor);
}

// Keeps the stored score and its text in step; the count-up goes through here for its intermediate
// values too.
void MavoGameSeatView::SetPlayerScoreProp(std::int32_t value) {
  _playerScore = value;
  if (PlayerScore) PlayerScore->SetText(InvariantFormat::GroupedNumber(value));
}

// An ID of -1 stands for no tween, so calling this twice is harmless.
void MavoGameSeatView::CancelScoreTween() {
  if (_scoreTweenID >= 0) platform::Tweens().Cancel(_scoreTweenID);
  _scoreTweenID = -1;
}

// Has three outcomes: hardSet writes the score and ends a count-up, differing scores start a new
// count-up, and equal scores write the value only when no count-up is running.
void MavoGameSeatView::SetPlayerScore(std::int32_t score, std::int32_t fromScore, bool hardSet, float duration,
                                      float delay) {
  if (hardSet) {
    SetPlayerScoreProp(score);
    CancelScoreTween();
    _scoreTweenRunning = false;
    return;
  }
  if (score != fromScore) {
    _scoreTweenRunning = true;
    // Shows the starting score at once, so the old text does not stand during the delay.
    SetPlayerScoreProp(fromScore);
    CancelScoreTween();
    _scoreTweenID = platform::Tweens()
                        .Value(this, 0, 1, duration,
                               [this, score, fromScore](float x) {
                                 // The tween runs from 0 to 1 and the score is interpolated from
                                 // it, then cut to a whole number. From 40 to 100, a value of 0.25
                                 // gives 55. The clamp keeps the score between the two ends.
                                 const double t = std::clamp(static_cast<double>(x), 0.0, 1.0);
                                 SetPlayerScoreProp(static_cast<std::int32_t>(fromScore + (score - fromScore) * t));
                               })
                        .SetEase(platform::Ease::Linear)
                        .SetDelay(delay)
                        .SetOnComplete([this] {
                          // Clearing the flag lets later plain refreshes write the score again.
                          _scoreTweenRunning = false;
                          _scoreTweenID = -1;
                        })
                        .Id();
    return;
  }
  if (!_scoreTweenRunning) SetPlayerScoreProp(score);
}

// The picture is loaded only in multiplayer mode. The container's height setting changes with it,
// from 120 to 140, to make room for the picture.
void MavoGameSeatView::SetMultiplayerModeAndImage(bool isMultiplayerMode, const std::string& playerImageURL) {
  if (isMultiplayerMode) ImageURLLoader::LoadImage(playerImageURL, PlayerImage, true);
  Show(PlayerImageContainer, isMultiplayerMode);
  if (PlayerDynamicSizedContainer)
    PlayerDynamicSizedContainer->Rect().SetSizeDelta({0, isMultiplayerMode ? 140.0f : 120.0f});
}

void MavoGameSeatView::SetInactiveTurnColor(const tk::Color& color) {
  _inactiveTurnColor = color;
  if (PlayerTurnStateImage) PlayerTurnStateImage->SetColor(color);
}

void MavoGameSeatView::SetRoundMode(bool isRoundEnabled) {
  Show(PlayerScoreContainer, isRoundEnabled);
  // A seat without a seat object counts as active. A hidden seat keeps its score and name hidden
  // even when rounds are enabled, so call this after the seat's visibility is settled.
  const bool seatActive = !SeatObject || SeatObject->ActiveSelf();
  Show(PlayerScoreAndNameContainer, seatActive && (isRoundEnabled || ActiveInNonRoundMode));
}

// An emoji takes precedence: if one is given, the message text is hidden. Each branch switches
// both parts, so nothing from the previous bubble remains beside the new content.
void MavoGameSeatView::ShowChatBubble(const std::string& message, const std::string& emoji) {
  BaseGameSeatView::ShowChatBubble(message, emoji);
  if (ChatBubbleAnimator) ChatBubbleAnimator->SetTrigger("pulse");
  if (!emoji.empty()) {
    if (EmojiContainer) EmojiContainer->SetSprite(tk::Sprite{emoji, emoji});
    ShowImage(EmojiContainer, true);
    ShowLabel(ChatBubbleText, false);
  } else {
    ShowImage(EmojiContainer, false);
    ShowLabel(ChatBubbleText, true);
    if (ChatBubbleText) ChatBubbleText->SetText(message);
  }
}

namespace {
void CloseBubble(tk::Animator* animator) {
  if (!animator) return;
  animator->ResetTrigger("close");
  animator->SetTrigger("close");
}
}  // namespace

// The text is set at once, the bubble appears after the delay and starts closing 2 seconds later.
// Both calls are registered with this seat as owner, which lets OnDestroy cancel them.
void MavoGameSeatView::ShowScoreBubble(std::int32_t totalPoints, float delay) {
  if (LosePointsText) LosePointsText->SetText(InvariantFormat::GroupedNumber(totalPoints));
  platform::Tweens().DelayedCall(
      delay,
      [this] {
        Show(LosePointsBubble, true);
        platform::Tweens().DelayedCall(2, [this] { CloseBubble(LosePointsBubbleAnimator); }, this);
      },
      this);
}

// Leaves the bubble open; EmptyScoreBubbleIntoCenter can drain and close it later. With a delay of
// 0 the loop ends without waiting for a frame.
platform::Routine MavoGameSeatView::FillScoreBubble(std::int32_t totalPoints, float /*duration*/, float delay) {
  const platform::Clock& clock = GetEngine().GetClock();
  const double start = clock.Time();
  const double wait = table_time::Seconds(delay);
  while (clock.Time() - start + platform::Clock::kTimeEpsilon < wait) co_await platform::NextFrame{};
  if (LosePointsText) LosePointsText->SetText(InvariantFormat::GroupedNumber(totalPoints));
  Show(LosePointsBubble, true);
}

// Waits, then starts the particles and counts the bubble's points down while they fly, and finally
// closes the bubble.
platform::Routine MavoGameSeatView::EmptyScoreBubbleIntoCenter(std::int32_t totalPoints, float duration, float delay) {
  const platform::Clock& clock = GetEngine().GetClock();
  double start = clock.Time();
  const double wait = table_time::Seconds(delay);
  const double drain = table_time::Seconds(duration);
  // The clock's sums of frame steps are not exact: a wait ends within the engine's time epsilon.
  while (clock.Time() - start + platform::Clock::kTimeEpsilon < wait) co_await platform::NextFrame{};
  // A hide left from an earlier run would switch off the particles of this one. The new hide is
  // scheduled after the wait and allows for the particles' lifetime beyond the drain, so the last
  // ones can finish.
  CancelInvoke("DeactivateParticleSystem");
  Invoke("DeactivateParticleSystem", table_time::Seconds(duration + ScoreToCenterParticleLifetime),
         [this] { DeactivateParticleSystem(); });
  Show(ScoreToCenterParticleSystemContainer, true);
  // Restarts the measurement so that the drain does not include the delay.
  start = clock.Time();
  while (clock.Time() - start + platform::Clock::kTimeEpsilon < drain) {
    // The share of the drain time that has passed. With 80 points, a quarter of the way through
    // gives 0.25 and the text reads 60.
    const double t = drain > 0 ? std::clamp((clock.Time() - start) / drain, 0.0, 1.0) : 1.0;
    if (LosePointsText)
      LosePointsText->SetText(InvariantFormat::GroupedNumber(static_cast<std::int32_t>(totalPoints - totalPoints * t)));
    co_await platform::NextFrame{};
  }
  CloseBubble(LosePointsBubbleAnimator);
}

// Hides the bubble as well, which comes after its closing animation has been triggered at the end
// of the drain.
void MavoGameSeatView::DeactivateParticleSystem() {
  Show(ScoreToCenterParticleSystemContainer, false);
  Show(LosePointsBubble, false);
}

// Only the effect objects are hidden; the score, the turn look and the chat bubble stay as they
// are.
void MavoGameSeatView::ResetAllAnimationObjects() {
  Show(LosePointsBubble, false);
  Show(WinBannerContainer, false);
  DeactivateParticleSystem();
}

void MavoGameSeatView::SetMute(bool isMuted) {
  BaseGameSeatView::SetMute(isMuted);
  Show(ChatDisabledIndicator, isMuted);
}
