/*
 * Turns game states, screen names and button presses into what the player sees and hears above the
 * table. ShowScreenLocal sets texts and buttons per screen, while ArrangeFromGameData receives
 * each state change with its comparer and starts the matching sounds, arrows, skip mark and
 * take-a-card hint. Most overrides let the base class act first and then add their own part.
 * Delays come in two kinds: named Invoke timers, which are cancelled by name before being set
 * again or when their effect is withdrawn, and tween delayed calls, which are not cancelled here.
 * Scene objects may be null, so access goes through small null-tolerant helpers or explicit tests.
 */
#include "table/view2d/MavoGameView2D.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/BaseGameSettings.h"
#include "core/InvariantFormat.h"
#include "core/MavoGameSettings.h"
#include "core/TranslateText.h"
#include "core/TranslateUtil.h"
#include "game/MavoGameClient.h"
#include "game/MavoGameData.h"
#include "game/MavoMovesData.h"
#include "game/tutorial/MavoTutorialMaster.h"
#include "platform/toolkit/Animator.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/tween/Tweener.h"
#include "session/MavoGameDataComparer.h"
#include "session/ports/ISoundPlayer.h"
#include "table/results/MavoHighScorePopupView.h"
#include "table/results/MavoWinLosePopupView.h"
#include "table/results/StarParticlesView.h"
#include "table/TableTime.h"
#include "table/tutorial/MavoTutorialMainView.h"
#include "table/view2d/MavoGameSeatView.h"
#include "table/view2d/PrivateGameStartingView.h"
#include "platform/engine/GameObject.h"
#include "ui/widgets/ButtonUtil.h"
#include "ui/widgets/EllipsisAnimation.h"

namespace tk = platform::toolkit;

namespace {
using Screen = IBaseGameView2D::GameScreenName;
using Step = MavoTutorialMain::StepTypes;

// The helpers from here on skip a null object, so call sites can name scene objects without
// testing them first.
void Show(tk::Node* node, bool shown) {
  if (node) node->SetActive(shown);
}
void ShowButton(ButtonUtil* button, bool shown) {
  if (button) button->Object().SetActive(shown);
}
void Enable(EllipsisAnimation* animation, bool enabled) {
  if (animation) animation->SetEnabled(enabled);
}
void Play(ISoundPlayer::SoundName sound) {
  if (ISoundPlayer::Instance) ISoundPlayer::Instance->PlayNamedSound(sound);
}
void Play(ISoundPlayer::MavoSoundName sound) {
  if (ISoundPlayer::Instance) ISoundPlayer::Instance->PlayNamedSound(sound);
}
TranslatableText* TextOf(TranslateText* text) { return text ? &text->TranslatableTextProp() : nullptr; }
// Callers that first fill After, Replacers or TextStyle pass reset as false; those that set a bare
// key pass true.
void SetKey(TranslateText* text, const std::string& key, bool reset) {
  if (TranslatableText* t = TextOf(text)) t->SetKey(key, reset);
}
void Clear(TranslateText* text) {
  if (TranslatableText* t = TextOf(text)) t->ClearText();
}
// Linear per channel, alpha included: t = 0 gives from, t = 1 gives to. t is not limited here, so
// the caller must keep it within 0 to 1.
tk::Color Blend(const tk::Color& from, const tk::Color& to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}
// Without settings the economy counts as None, so the fee line of the waiting screen is left out.
BaseGameSettings::EconomyType Economy() {
  return BaseGameSettings::Instance ? BaseGameSettings::Instance->TypeOfEconomy : BaseGameSettings::EconomyType::None;
}
}  // namespace

void MavoGameView2D::Init() {
  // The base gets its own list of the same seat pointers before its Init runs. Later changes to
  // WideScreenSeats do not reach Seats, so the scene must have filled the list by now.
  Seats.assign(WideScreenSeats.begin(), WideScreenSeats.end());
  BaseGameView2D::Init();
}



void MavoGameView2D::Activate() {
  BaseGameView2D::Activate();
  UpdateSoundButtonText();
}

void MavoGameView2D::ResetGameView2D(bool fromFocusDisconnection) {
  BaseGameView2D::ResetGameView2D(fromFocusDisconnection);
  DeactivateParticleSystem();
  // Clockwise is only the resting look; the next arranged state sets the arrows from its own turn
  // order.
  SetDirectionArrowsSprite(BaseGameData::TurnOrderType::CW);
  if (MavoWinLosePopupViewRef) MavoWinLosePopupViewRef->DelayedClose();
  if (MavoHighScorePopupViewRef) MavoHighScorePopupViewRef->DelayedClose();
  SetMenuOpen(false);
  // A reset caused by a focus disconnection leaves the private-room view as it was; any other
  // reset returns it to its private-game form.
  if (!fromFocusDisconnection && PrivateGameStartingViewRef)
    PrivateGameStartingViewRef->SetPrivateGameOrInvitational(true, false, false);
}

// Returns the seconds the screen's reveal is to be delayed, which is 0 except for the two
// game-over screens. extraData is the participation fee, read only by the waiting screen of a
// non-master player and by the single-player screen. The ellipses and the waiting animation are
// switched off first, so a case only has to turn on what it needs.
float MavoGameView2D::ShowScreenLocal(GameScreenName screen, std::int32_t extraData) {
  Enable(PopupTitleEllipsisAnimation, false);
  Enable(PopupContentEllipsisAnimation, false);
  Show(WaitingAnimationContainer, false);
  // On the waiting screens that call this, the menu button is visible only if the menu is open at
  // that moment; the game and game-over screens show it unconditionally.
  auto menuButtonAsMenu = [this] { Show(OpenMenuButton, _menuOpen); };
  auto waitingButtons = [](ButtonUtil* start, ButtonUtil* leave, ButtonUtil* centred, bool s, bool l, bool c) {
    ShowButton(start, s);
    ShowButton(leave, l);
    ShowButton(centred, c);
  };
  PrivateGameStartingView* room = PrivateGameStartingViewRef;
  float delay = 0;
  switch (screen) {
    case Screen::InitializingGame:
      menuButtonAsMenu();
      SetMenuOpen(false);
      SetKey(PopupTitleText, "loading", true);
      Enable(PopupTitleEllipsisAnimation, true);
      Clear(PopupContentText);
      waitingButtons(StartGameButton, LeaveGameButton, LeaveGameButtonCentered, false, false, false);
      Show(LoadingIcon, true);
      break;
    case Screen::ResumingGame:
      menuButtonAsMenu();
      SetKey(PopupTitleText, "resumingthegame", true);
      Clear(PopupContentText);
      waitingButtons(StartGameButton, LeaveGameButton, LeaveGameButtonCentered, false, false, false);
      Show(LoadingIcon, true);
      break;
    // The two variants differ only in the flag that tells the room view whether starting is
    // possible.
    case Screen::MasterWaitingForPlayersWithoutStart:
    case Screen::MasterWaitingForPlayersWithStart:
      menuButtonAsMenu();
      if (room) room->SetButtons(true, screen == Screen::MasterWaitingForPlayersWithStart);
      break;
    case Screen::WaitingForPrivateGame:
    case Screen::WaitingForInvitationalGame:
      menuButtonAsMenu();
      if (room) {
        room->SetPrivateGameOrInvitational(true, false, false);
        room->SetButtons(false, false);
      }
      break;
    case Screen::SlaveWaitingForPlayers:
      menuButtonAsMenu();
      Clear(PopupTitleText);
      if (TranslatableText* title = TextOf(PopupTitleText)) {
        // The fee is added only in the coin economy: with extraData 50 the title is followed by a
        // new line holding the translated fee text with "50" filled in. After is set before
        // SetKey, which is then called without a reset.
        if (Economy() == BaseGameSettings::EconomyType::Coin)
          title->After = "\n" + TranslateUtil::Translate("theparticipationfee", TranslateUtil::TextStyleName::Regular,
                                                         {std::to_string(extraData)});
        title->SetKey("waitingforplayers", false);
      }
      waitingButtons(StartGameButton, LeaveGameButton, LeaveGameButtonCentered, false, false, true);
      Show(LoadingIcon, false);
      Show(WaitingAnimationContainer, true);
      break;
    case Screen::SinglePlayerGame:
      menuButtonAsMenu();
      SetKey(PopupTitleText, "startingthegame", true);
      // A fee of 1 or more is named in the text through the replacer; with 0 or less the text just
      // says the game can be started.
      if (extraData >= 1) {
        if (TranslatableText* body = TextOf(PopupContentText)) {
          body->Replacers = {std::to_string(extraData)};
          body->SetKey("singleplayerparticipationfee", false);
        }
      } else {
        SetKey(PopupContentText, "youcanstartthegame", true);
      }
      waitingButtons(StartGameButton, LeaveGameButton, LeaveGameButtonCentered, true, true, false);
      if (StartGameButton) StartGameButton->SetInteractable(true);
      Show(LoadingIcon, false);
      break;
    case Screen::MasterWaitingForPlayersWithoutStartInvitational:
    case Screen::MasterWaitingForPlayersWithStartInvitational:
      Show(InvitationalGameTimerContainer, true);
      if (room) room->SetButtons(true, screen == Screen::MasterWaitingForPlayersWithStartInvitational);
      break;
    // Two timers start together: the win or lose sound after its own delay, and the tutorial step
    // once the reveal delay has passed. The reveal delay is read here, so a round over that
    // changes it must be handled before this screen is shown.
    case Screen::GameOverRanked:
    case Screen::GameOverWinLose:
      Show(OpenMenuButton, true);
      Invoke(kPlayGameOverSound, table_time::Seconds(_gameOverPlaySoundDelay), [this] { PlayGameOverSound(); });
      delay = CurrentGameOverPopupDelay();
      Invoke(kFinishWinAnimations, table_time::Seconds(delay), [this] { FinishTutorialStepWaitForEndOfWinAnimations(); });
      break;
    case Screen::GamePaused:
    case Screen::NoScreens:
    case Screen::GameOverNoOpponents:
      Show(OpenMenuButton, true);
      break;
  }
  // Every screen but the two invitational waiting ones clears the invitational data and its timer,
  // so the countdown disappears whichever way the wait ends.
  if (screen != Screen::MasterWaitingForPlayersWithoutStartInvitational &&
      screen != Screen::MasterWaitingForPlayersWithStartInvitational) {
    if (room) room->FillInvitationalData(false, "");
    Show(InvitationalGameTimerContainer, false);
  }
  return delay;
}

void MavoGameView2D::SetPlayers(const BaseGameData& previousGameData, const BaseGameData& currentGameData,
                                const BaseGameDataComparer& gameDataComparer, const std::string& playerID) {
  BaseGameView2D::SetPlayers(previousGameData, currentGameData, gameDataComparer, playerID);
  // If the player is not among the state's clients, the seats keep their round mode and no
  // tutorial step is finished.
  if (!currentGameData.ClientsByIDs.contains(playerID)) return;
  for (MavoGameSeatView* seat : WideScreenSeats)
    if (seat) seat->SetRoundMode(currentGameData.RoundLimit > 0);
  if (!MavoTutorialMasterRef) return;
  if (gameDataComparer.IsMyTurn && currentGameData.CurrentTurnNum == 0)
    MavoTutorialMasterRef->FinishMainTutorialStep(Step::WaitForPlayerTurn);
  // The turn after the guided blue 4 belongs to a computer player, whom the tutorial holds until this
  // step is finished: waiting for the local player's turn there would never end, so the step ends when
  // that turn is shown, whoever holds it.
  if (currentGameData.CurrentTurnNum == 1) MavoTutorialMasterRef->FinishMainTutorialStep(Step::WaitForEndOfBlue4Animation);
}

void MavoGameView2D::FillSeatLocal(std::int32_t seatViewIndex, const BaseGameData& gameData,
                                   const BaseGameClient& gameClient, bool hardSet, const std::string& playerID) {
  BaseGameView2D::FillSeatLocal(seatViewIndex, gameData, gameClient, hardSet, playerID);
  // The base has already handled the seat by now; the check only guards the index into this view's
  // own list. A client without a picture address passes an empty string on.
  if (seatViewIndex < 0 || static_cast<std::size_t>(seatViewIndex) >= WideScreenSeats.size()) return;
  if (MavoGameSeatView* seat = WideScreenSeats[static_cast<std::size_t>(seatViewIndex)])
    seat->SetMultiplayerModeAndImage(gameData.PlayersType != BaseGameData::GamePlayersType::Single,
                                     gameClient.PlayersImageURL.value_or(""));
}

void MavoGameView2D::SetGameScreen(const BaseGameData& receivedGameData, const BaseGameDataComparer& gameDataComparer,
                                   const std::string& playerID) {
  BaseGameView2D::SetGameScreen(receivedGameData, gameDataComparer, playerID);
  Show(RoundOverScoreContainer, false);
  HideStars();
  // The cast gives null both when there are no settings and when they belong to another game; the
  // seats then keep their inactive colour but are still reset.
  const auto* mavoSettings = dynamic_cast<const MavoGameSettings*>(BaseGameSettings::Instance);
  for (MavoGameSeatView* seat : WideScreenSeats) {
    if (!seat) continue;
    if (mavoSettings) seat->SetInactiveTurnColor(mavoSettings->InGameBackgroundColorByGameData(receivedGameData).SeatColor);
    seat->ResetAllAnimationObjects();
  }
}

void MavoGameView2D::PrivateGameCreated(const PrivateSingleGameData&) {}

// The states are held by shared pointers taken by value, so they live as long as the routine does.
// It never waits: it runs straight to its end, and delayed effects are left to timers and tweens.
platform::Routine MavoGameView2D::ArrangeFromGameData(std::shared_ptr<const BaseGameData> previousGameData,
                                                      std::shared_ptr<const BaseGameData> currentGameData,
                                                      std::shared_ptr<const BaseGameDataComparer> gameDataComparer,
                                                      std::string playerID) {
  const auto* current = dynamic_cast<const MavoGameData*>(currentGameData.get());
  const auto* comparer = dynamic_cast<const MavoGameDataComparer*>(gameDataComparer.get());
  if (!current || !comparer) co_return;
  if (comparer->CardWasTakenFromStack) Play(ISoundPlayer::SoundName::TakeTile);
  // The round number is the length of the first client's score sheet in the previous state plus
  // one: two entries with a limit of 5 show "3/5", and no clients count as no finished rounds. At
  // the end of a round or game the text is left alone, so it still names the round just played.
  if (current->State != BaseGameData::GameState::Ended && current->State != BaseGameData::GameState::EndOfRound &&
      previousGameData && CurrentRoundText) {
    const auto* first = previousGameData->Clients.empty()
                            ? nullptr
                            : dynamic_cast<const MavoGameClient*>(previousGameData->Clients.front().get());
    const std::size_t rounds = first ? first->ScoreSheet.size() : 0;
    CurrentRoundText->SetText(std::to_string(rounds + 1) + "/" + std::to_string(previousGameData->RoundLimit));
    // A game without rounds has no round to count ("1/0"): the counter is hidden, as the seats hide
    // their running totals.
    CurrentRoundText->GetNode().SetActive(previousGameData->RoundLimit > 0);
  }
  // After a change of direction the arrows keep their old sprite until the animation has run;
  // otherwise the sprite is set at once to match the state.
  if (comparer->IsSwitchDirection)
    PlayDirectionArrowsAnimation(current->TurnOrder);
  else
    SetDirectionArrowsSprite(current->TurnOrder);
  if (comparer->IsSkipTurn) PlaySkipAnimation(comparer->SkippedTurnVisualSeat);
  platform::TweenEngine& tweens = platform::Tweens();
  if (comparer->IsTwoPlusActivated)
    tweens.DelayedCall(EffectDelaySec, [] { Play(ISoundPlayer::MavoSoundName::TwoPlusActivated); }, this);
  if (comparer->IsTwoCardsTaken)
    tweens.DelayedCall(EffectDelaySec, [] { Play(ISoundPlayer::MavoSoundName::TwoCardsTaken); }, this);
  if (comparer->IsKingActivated) tweens.DelayedCall(EffectDelaySec, [] { Play(ISoundPlayer::SoundName::JokerTaken); }, this);
  Show(EndTurnButton, comparer->EndTurnButtonShoudAppear);
  // The turn is the local player's only while the game is ongoing, the player is found among the
  // clients with a non-null entry, and the seats match. An unknown player ID therefore just gets
  // no hint.
  const auto me = current->ClientsByIDs.find(playerID);
  const bool myTurn = current->State == BaseGameData::GameState::Ongoing && me != current->ClientsByIDs.end() &&
                      me->second && current->CurrentSeat == me->second->Seat;
  // The hint is for a player who must play but holds no valid card. Each new state that still
  // qualifies restarts the 1.5 s wait, and a state that does not both cancels the wait and hides
  // the hint.
  if (myTurn && !comparer->GotValidCardsToPlay && current->MustPlayCard) {
    CancelInvoke(kStartCardAnimation);
    Invoke(kStartCardAnimation, TakeCardHintDelaySec, [this] { StartCardAnimation(); });
  } else {
    StopCardAnimation();
  }
  co_return;
}

// The colour changes over one second below each threshold and then holds. At 4.5 s it is halfway
// from start to medium, from 4 down to 3 s it is medium, at 2.5 s it is halfway to the end colour,
// and from 2 s down, negative values included, it is the end colour.
tk::Color MavoGameView2D::TimerColorFor(float v) const {
  if (v < 3) return Blend(TimerMediumColor, TimerEndColor, std::clamp(3 - v, 0.0f, 1.0f));
  if (v < 5) return Blend(TimerStartColor, TimerMediumColor, std::clamp(5 - v, 0.0f, 1.0f));
  return TimerStartColor;
}

void MavoGameView2D::SetTimeRemainingSec(float value) {
  BaseGameView2D::SetTimeRemainingSec(value);
  if (TimerText) {
    // Rounded up, so 0.2 s left still reads "1" and "0" appears only when the time is used up;
    // negative values also read "0". The colour is taken from the unrounded value.
    TimerText->SetText(std::to_string(static_cast<long long>(std::ceil(std::max(value, 0.0f)))));
    TimerText->SetColor(TimerColorFor(value));
  }
  Show(TimerRunningOutGlow, value <= static_cast<float>(TimeIsRunningOutTimeLeft));
}

void MavoGameView2D::SetTimer(float timeRemainingSec, bool isPlayersTurn) {
  BaseGameView2D::SetTimer(timeRemainingSec, isPlayersTurn);
  // A timer still waiting to appear from an earlier call must go first, or it could show up during
  // another player's turn. The container appears 1 s after the local player's turn is set, and is
  // hidden at once for other players or for a time of -1 or less.
  CancelInvoke(kShowTimer);
  if (timeRemainingSec > -1 && TimerContainer && isPlayersTurn)
    Invoke(kShowTimer, ShowTimerDelaySec, [this] { ShowTimerInvoked(); });
  else
    Show(TimerContainer, false);
}

void MavoGameView2D::ShowTimerInvoked() { Show(TimerContainer, true); }

// _menuOpen is written only here, which keeps the panel, its background button and the tutorial
// view in step. Change the menu through this method, not by showing the panel directly.
void MavoGameView2D::SetMenuOpen(bool open) {
  _menuOpen = open;
  Show(MenuPanel, open);
  Show(BackgroundCloseMenuButton, open);
  if (TutorialViewRef) TutorialViewRef->SetInGameMenuOpen(open);
}

void MavoGameView2D::SoundPressed() {
  if (BaseGameSettings* settings = BaseGameSettings::Instance) settings->SetSoundsOn(!settings->SoundsOn());
  UpdateSoundButtonText();
}

void MavoGameView2D::UpdateSoundButtonText() {
  BaseGameSettings* settings = BaseGameSettings::Instance;
  TranslatableText* label = TextOf(SoundButtonText);
  if (!settings || !label) return;
  const bool on = settings->SoundsOn();
  // The Hebrew label names what a press will do: "silence" while sounds are on, "activatesound"
  // while they are off. The other languages name the current state instead, as the word for sound
  // followed by on or off.
  if (settings->Language() == TranslateUtil::LanguageName::Hebrew) {
    label->SetKey(on ? "silence" : "activatesound", true);
    return;
  }
  label->TextStyle = TranslateUtil::TextStyleName::Title;
  label->After = " " + TranslateUtil::Translate(on ? "on" : "off", TranslateUtil::TextStyleName::Regular);
  label->SetKey("sound", false);
}

void MavoGameView2D::EndTurnClicked() {
  Play(ISoundPlayer::MavoSoundName::EndTurn);
  MavoMovesData move;
  move.TypeOfMove = BaseMovesData::MoveType::PassMove;
  // In the tutorial the pass is sent only if the tutorial accepts it; without a tutorial master it
  // always goes out. The button is not hidden here but by the next arranged state.
  if (!MavoTutorialMasterRef || MavoTutorialMasterRef->ValidateMove(move)) FireMoveMadeEvent(move);
}

void MavoGameView2D::LeaveHandle() {
  BaseGameView2D::LeaveHandle();
  SetMenuOpen(false);
}

void MavoGameView2D::BackToMenu() {
  BaseGameView2D::BackToMenu();
  HideStars();
}

void MavoGameView2D::HideStars() {
  if (StarParticlesViewRef) StarParticlesViewRef->DeactivateAll();
}

void MavoGameView2D::LeaveGameConfirmed() {
  BaseGameView2D::LeaveGameConfirmed();
  HideStars();
  if (MavoTutorialMasterRef) MavoTutorialMasterRef->SkipMainTutorial();
  ResetGameSeatsAndStackAnimation();
}

void MavoGameView2D::PlayAgainHandle(bool stayInTheSameRoom) {
  HideStars();
  BaseGameView2D::PlayAgainHandle(stayInTheSameRoom);
}

void MavoGameView2D::IllegalMove() {
  // Cancelling first gives each illegal move the full mark time: with moves at 0 and 0.3 s the
  // mark goes at 0.8 s, not at 0.5 s.
  CancelInvoke(kDeactivateIllegalMove);
  Play(ISoundPlayer::SoundName::InvalidMove);
  Show(IllegalMoveImage, true);
  Invoke(kDeactivateIllegalMove, IllegalMoveMarkSec, [this] { DeactivateIllegalMoveImage(); });
}

void MavoGameView2D::DeactivateIllegalMoveImage() { Show(IllegalMoveImage, false); }

void MavoGameView2D::StartCardAnimation() {
  CancelInvoke(kStartCardAnimation);
  Show(TakeCardAnimationContainer, true);
}

void MavoGameView2D::StopCardAnimation() {
  // Hiding alone is not enough: a hint still in its 1.5 s wait would appear afterwards.
  CancelInvoke(kStartCardAnimation);
  Show(TakeCardAnimationContainer, false);
}

// Any order other than CW gets the counter-clockwise sprite.
void MavoGameView2D::SetDirectionArrowsSprite(BaseGameData::TurnOrderType turnOrderType) {
  if (DirectionArrowsImage)
    DirectionArrowsImage->SetSprite(turnOrderType == BaseGameData::TurnOrderType::CW ? CWArrowsSprite : CCWArrowsSprite);
}

// The second delay starts inside the first callback, so it counts from the animation's start: with
// the default length the new sprite is set about 0.3 + 0.6 = 0.9 s after the call. The turn order
// is captured by value and stays that of the state that caused the change.
void MavoGameView2D::PlayDirectionArrowsAnimation(BaseGameData::TurnOrderType turnOrderType) {
  platform::Tweens().DelayedCall(
      EffectDelaySec,
      [this, turnOrderType] {
        if (DirectionArrowsAnimator) DirectionArrowsAnimator->SetTrigger("play");
        Play(ISoundPlayer::MavoSoundName::SwitchDirection);
        platform::Tweens().DelayedCall(
            DirectionArrowsAnimationLength, [this, turnOrderType] { SetDirectionArrowsSprite(turnOrderType); }, this);
      },
      this);
}

void MavoGameView2D::PlaySkipAnimation(std::int32_t skippedSeat) {
  platform::Tweens().DelayedCall(
      EffectDelaySec,
      [this, skippedSeat] {
        Play(ISoundPlayer::MavoSoundName::SkipTurn);
        // The seat is looked up when the delay ends, not when the call is made. An index outside
        // the list or an empty place gives the sound without a mark.
        if (skippedSeat >= 0 && static_cast<std::size_t>(skippedSeat) < WideScreenSeats.size() &&
            WideScreenSeats[static_cast<std::size_t>(skippedSeat)])
          WideScreenSeats[static_cast<std::size_t>(skippedSeat)]->SkipTurnAnimation();
      },
      this);
}

void MavoGameView2D::ResetGameSeatsAndStackAnimation() {
  for (MavoGameSeatView* seat : WideScreenSeats)
    if (seat) seat->SetTurnState(false, false);
  Show(TakeCardAnimationContainer, false);
}

void MavoGameView2D::FinishTutorialStepWaitForEndOfWinAnimations() {
  if (MavoTutorialMasterRef) MavoTutorialMasterRef->FinishMainTutorialStep(Step::WaitForEndOfWinAnimations);
}
