/*
 * Drives the generic 2D side of the table from received game data. SetPlayers turns table seats
 * into on-screen seats as seen by the local player, fills or empties the seat views and sets their
 * turn marks. SetTimer starts a tween that feeds SetTimeRemainingSec and, beside it, a scheduled
 * TimeOut; both have to be cancelled together. ShowScreen hides the listed screens, then reveals
 * the current one at once or after the delay the derived view returns. The button handlers raise
 * events and leave the decision to the listeners. Init has to run before the leave prompts are
 * read, because it creates them.
 */
#include "table/TableTime.h"
#include "table/view2d/BaseGameView2D.h"

#include <algorithm>
#include <cmath>

#include "core/BaseGameSettings.h"
#include "core/InvariantFormat.h"
#include "core/TranslateText.h"
#include "game/BaseGameClient.h"
#include "game/BaseGameData.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/tween/Tweener.h"
#include "session/BaseGameDataComparer.h"
#include "session/ports/ISoundPlayer.h"
#include "table/BaseGameSeatView.h"
#include "table/SeatNumberConverter.h"
#include "table/chat/BaseChatView.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/NoInternetInGamePopupView.h"

namespace {
constexpr const char* kTimeOut = "TimeOut";
constexpr const char* kMakeScreenVisible = "MakeScreenVisible";
constexpr const char* kHideNotification = "HideNotification";
constexpr double kNotificationSeconds = 2.5;

using State = BaseGameData::GameState;

// The sound port is optional: without an instance the call does nothing.
void Play(ISoundPlayer::SoundName sound) {
  if (ISoundPlayer::Instance) ISoundPlayer::Instance->PlayNamedSound(sound);
}

std::shared_ptr<PopupData> LeavePrompt(const char* contentKey) {
  auto data = std::make_shared<PopupData>();
  data->TitleKey = "leavegame";
  data->ContentKey = contentKey;
  return data;
}

// Uses find rather than an index so that an unknown ID yields null and the map stays untouched.
const BaseGameClient* ClientOf(const BaseGameData& gameData, const std::string& playerID) {
  const auto found = gameData.ClientsByIDs.find(playerID);
  return found == gameData.ClientsByIDs.end() ? nullptr : found->second;
}
}  // namespace

// Both prompts are created here and kept for the life of the view. They later serve as the keys by
// which the popup manager is asked to find or close a prompt, so the same two objects have to be
// reused.
void BaseGameView2D::Init() {
  _leaveBeforeFee = LeavePrompt("ifyouleavenowyouwillloseyourparticipationfee");
  _leaveAfterFee = LeavePrompt("areyousureyouwanttoleavethisgame");
  if (VibrateButtonCont) VibrateButtonCont->SetActive(true);
}

void BaseGameView2D::OnDestroy() {
  platform::Tweens().CancelAll(this);  // the timer tween and the game's delayed effects hold this view
  _timerTweenDescId = -1;
}

// Brings the view back to a state with no game: seats emptied, no countdown or pending time-out,
// no game value. Resetting the last active seat to -1 makes the first turn of the next game count
// as a change, so its turn sound plays.
void BaseGameView2D::Activate() {
  BaseGameView::Activate();
  for (BaseGameSeatView* seat : Seats)
    if (seat) seat->Fill(nullptr, false, false, false, 0);
  _lastKnownActiveSeat = -1;
  SetTimer(-1, false);
  SetGameValue(-1);
}

// Refreshes the seats from the new snapshot, with the previous one used to notice what just
// changed. If the local player is not among the clients the view is left as it was, since no seat
// can be placed without that player's own seat.
void BaseGameView2D::SetPlayers(const BaseGameData& previousGameData, const BaseGameData& currentGameData,
                                const BaseGameDataComparer& gameDataComparer, const std::string& playerID) {
  const BaseGameClient* me = ClientOf(currentGameData, playerID);
  if (!me) return;
  const BaseGameData* previous = gameDataComparer.NoPreviousGameDataExists ? nullptr : &previousGameData;
  const bool singlePlayer = currentGameData.PlayersType == BaseGameData::GamePlayersType::Single;
  _lastGameWasSinglePlayer = singlePlayer;
  BaseGameSettings* settings = BaseGameSettings::Instance;
  const bool waiting = currentGameData.State == State::WaitingForPlayer ||
                       currentGameData.State == State::WaitingForReturningPlayers;

  if (settings && settings->ChatEnabled && ChatViewRef) {
    for (std::size_t k = 0; k < Seats.size(); ++k) {
      const BaseGameClient* shown =
          SeatNumberConverter::VisualSeatNumToClient(&currentGameData, me->Seat, static_cast<std::int32_t>(k));
      // Chat on a seat needs a client who is present and a multiplayer game that is not waiting
      // for players.
      const bool enabled = shown && shown->ActivityState != BaseGameClient::ClientState::Inactive && !singlePlayer && !waiting;
      if (Seats[k]) Seats[k]->SetChatEnabled(enabled);
    }
    ChatViewRef->PrepareChat(currentGameData, playerID, Seats);
  }

  const bool deathAnimations = settings && settings->PlayerHasDeathAnimation;
  const float turnTime = settings ? static_cast<float>(settings->GetGameTimeSec(currentGameData.TurnTimeIndex)) : 0;
  // Passed on to FillSeatLocal: with no earlier state of this game there is nothing to animate
  // from, so the derived view is told to set values outright.
  const bool hardSet = gameDataComparer.IsFirstDataOfGameplay || gameDataComparer.NoPreviousGameDataExists;
  // Bounded by the configured seats and by the views in the scene. With 4 available seats and 6
  // views, k runs from 0 to 3, and the index into Seats stays in range.
  const std::int32_t seatCount = settings ? std::min<std::int32_t>(settings->AvailableSeats, static_cast<std::int32_t>(Seats.size()))
                                          : static_cast<std::int32_t>(Seats.size());
  // The previous snapshot is rotated by the seat the player held then, so p is the client who was
  // at on-screen seat k at that time. If the player was not in it, the present seat is used.
  const std::int32_t previousMySeat = previous && ClientOf(*previous, playerID) ? ClientOf(*previous, playerID)->Seat : me->Seat;
  for (std::int32_t k = 0; k < seatCount; ++k) {
    BaseGameSeatView* seat = Seats[static_cast<std::size_t>(k)];
    if (!seat) continue;
    const BaseGameClient* c = SeatNumberConverter::VisualSeatNumToClient(&currentGameData, me->Seat, k);
    const BaseGameClient* p = previous ? SeatNumberConverter::VisualSeatNumToClient(previous, previousMySeat, k) : nullptr;
    bool show = false;
    if (c) {
      // A client disqualified just now stays visible for this update if there is a death animation
      // to play. Once the previous snapshot also has the client disqualified, or without death
      // animations, the seat is hidden.
      const bool hideDisqualified = c->Disqualified && (!p || p->Disqualified || !deathAnimations);
      // The same idea for a client who has just become inactive: the change of state keeps the
      // seat up for one update. In the next one both states are equal and the seat is emptied.
      const bool showWhileInactive = p && c->ActivityState != p->ActivityState && deathAnimations;
      // While waiting for returning players a seat with a client is shown whatever that client's
      // state, which overrides both rules above.
      show = currentGameData.State == State::WaitingForReturningPlayers ||
             (!hideDisqualified && (c->ActivityState != BaseGameClient::ClientState::Inactive || showWhileInactive));
    }
    // Emptying the seat is paired with a timer reset so that a turn ring from the former occupant
    // does not stay behind.
    if (!show) {
      seat->Fill(nullptr, false, false, false, 0);
      seat->ResetTimer();
      continue;
    }
    const bool allowInactive = currentGameData.State == State::WaitingForReturningPlayers && me->IsPendingToPlayAgain;
    // Names are censored only in open multiplayer games, and the player's own name is left as
    // typed.
    const bool censor = settings && settings->CensorePlayerNames &&
                        currentGameData.PlayersType == BaseGameData::GamePlayersType::Multiplayer && c->ID != playerID;
    seat->Fill(c, allowInactive, c->ID == currentGameData.MasterID, censor, turnTime);
    FillSeatLocal(k, currentGameData, *c, hardSet, playerID);
    const bool isPlayer = c->ID == playerID;
    // A negative turn number means no turn has begun, so CurrentSeat is ignored. The mark is lit
    // only in the Ongoing state, but the seat change is still noticed in other states.
    if (currentGameData.CurrentTurnNum >= 0 && currentGameData.CurrentSeat == c->Seat) {
      seat->SetTurnState(currentGameData.State == State::Ongoing, isPlayer);
      // Repeated snapshots of one turn stay silent, because the seat is compared with the one
      // stored by the last call. That is why the field is written after the loop and not inside
      // it.
      if (currentGameData.CurrentSeat != _lastKnownActiveSeat)
        Play(isPlayer ? ISoundPlayer::SoundName::SwitchTurnPlayer : ISoundPlayer::SoundName::SwitchTurnEnemy);
    } else {
      seat->SetTurnState(false, isPlayer);
    }
    if (turnTime <= 0) seat->ResetTimer();
  }
  _lastKnownActiveSeat = currentGameData.CurrentTurnNum < 0 ? -1 : currentGameData.CurrentSeat;
  _lastKnownMyTurn = _lastKnownActiveSeat >= 0 && _lastKnownActiveSeat == me->Seat;
}

// A client without a name gives an empty replacement in the toast. A minimised game-over popup is
// maximised even when there is no popup manager to show the toast.
void BaseGameView2D::PlayAgainPressedByClient(const BaseGameClient& playAgainClient) {
  if (BasePopupManager::Instance) {
    auto toast = std::make_shared<PopupData>();
    toast->ContentKey = "0wantstoplayagain";
    toast->ContentReplacers = std::vector<std::string>{playAgainClient.PlayersName.value_or("")};
    BasePopupManager::Instance->ShowPopup(std::move(toast));
  }
  if (IsGameOverPopupMinimized) MaximizeGameOverPopup();
}

// Called by the countdown tween as well as directly. Values of -1 or less mean no timer: the seats
// get the value with zero seconds, and neither the shared timer nor the sounds are touched.
void BaseGameView2D::SetTimeRemainingSec(float value) {
  if (value <= -1) {
    for (BaseGameSeatView* seat : Seats)
      if (seat) seat->UpdateTimer(value, 0);
    return;
  }
  // Rounding up keeps the count at 1 until the time is really used up: 0.2 gives 1, and 0 gives 0.
  const auto secs = static_cast<std::int32_t>(std::ceil(value));
  if (HasTimerForAllSeats) UpdateTimer(secs);
  for (BaseGameSeatView* seat : Seats)
    if (seat) seat->UpdateTimer(value, secs);
  // Compares whole seconds with the previous value, so a sound plays once per second and not once
  // per frame. Going from 5.1 to 4.9 changes 6 to 5 and plays the last-seconds sound; going on to
  // 4.7 stays at 5 and is silent.
  if (secs != static_cast<std::int32_t>(std::ceil(_timeRemaining))) {
    if (secs == 0)
      Play(ISoundPlayer::SoundName::TimerEnded);
    else if (secs >= 1 && secs <= 5)
      Play(ISoundPlayer::SoundName::TimerLastSeconds);
  }
  _timeRemaining = value;
}

// Restarts the countdown. The old tween is cancelled before the new value is set, otherwise both
// would write the remaining time.
void BaseGameView2D::SetTimer(float timeRemainingSec, bool /*isPlayersTurn*/) {
  platform::TweenEngine& tweens = platform::Tweens();
  if (_timerTweenDescId >= 0) tweens.Cancel(_timerTweenDescId);
  _timerTweenDescId = -1;
  SetTimeRemainingSec(timeRemainingSec);
  CancelInvoke(kTimeOut);
  if (timeRemainingSec > -1) {
    // The tween runs from the remaining time to 0 over that same number of seconds with linear
    // easing, so its value is the seconds left. For 20 seconds, it reads 15 after 5 seconds.
    _timerTweenDescId = tweens.Value(this, timeRemainingSec, 0, timeRemainingSec, [this](float v) { SetTimeRemainingSec(v); })
                            .SetEase(platform::Ease::Linear)
                            .Id();
    Invoke(kTimeOut, timeRemainingSec, [this] { TimeOut(); });
  }
}

// Stops the tween and the time-out together, so no time-out fires during the pause. The last
// remaining time is kept and can be read with TimeRemainingSec to start again.
void BaseGameView2D::PauseTimer() {
  CancelInvoke(kTimeOut);
  if (_timerTweenDescId >= 0) platform::Tweens().Cancel(_timerTweenDescId);
  _timerTweenDescId = -1;
}

// The popup is optional, but the controls are put into NotMyTurn in either case, so the player
// cannot go on acting on an expired turn.
void BaseGameView2D::TimeOut() {
  if (NoInternetInGamePopup) {
    NoInternetInGamePopup->Fill(static_cast<std::int16_t>(2));
    NoInternetInGamePopup->popupName = "NetworkErrorInGameEnableAlertDisplay";
    if (BasePopupManager::Instance) BasePopupManager::Instance->ShowPopup(*NoInternetInGamePopup);
  }
  SetControlState(ControlState::NotMyTurn);
}

// Chooses the waiting screen and the amount it shows. Returns true when the start screen is to be
// skipped and nothing was shown, and false once a screen has been requested.
bool BaseGameView2D::SetPreGameScreen(const BaseGameData& receivedGameData, const BaseGameDataComparer& gameDataComparer) {
  BaseGameSettings* settings = BaseGameSettings::Instance;
  const bool coin = settings && settings->TypeOfEconomy == BaseGameSettings::EconomyType::Coin;
  using Type = BaseGameData::GamePlayersType;
  std::int32_t extraData = 0;
  // Also the result for the lowest seat in an open multiplayer game, as no branch below changes it
  // there.
  GameScreenName screen = GameScreenName::SlaveWaitingForPlayers;
  if (receivedGameData.PlayersType == Type::Single) {
    if (receivedGameData.Clients.size() >= 3 && coin) extraData = settings->SinglePlayerGameCost;
    if (settings && settings->SkipStartScreenOnSinglePlayerGames) return true;
    screen = GameScreenName::SinglePlayerGame;
  } else {
    if (gameDataComparer.PlayerShouldBeCharged && settings) extraData = settings->GetGameValue(receivedGameData.GameValueIndex);
    std::int32_t wantToPlayAgain = 0;
    for (const auto& client : receivedGameData.Clients)
      if (client && client->IsPendingToPlayAgain) ++wantToPlayAgain;
    const auto active = static_cast<std::int32_t>(receivedGameData.ActiveGameClients().size());
    const bool firstRound = receivedGameData.RoundNumber <= 0;
    // The lowest seat acts as master and gets the screens that can offer a start; the others only
    // wait.
    if (!gameDataComparer.IAmLowestSeat) {
      screen = receivedGameData.PlayersType == Type::Invitational ? GameScreenName::WaitingForInvitationalGame
               : receivedGameData.PlayersType == Type::Private    ? GameScreenName::WaitingForPrivateGame
                                                                  : GameScreenName::SlaveWaitingForPlayers;
    } else if (receivedGameData.PlayersType == Type::Invitational) {
      // In the first round the present players count; later only those who asked to play again do.
      // Either way two are needed: with 3 active but 1 wanting another round, the variant without
      // start is shown.
      if (firstRound)
        screen = active > 1 ? GameScreenName::MasterWaitingForPlayersWithStartInvitational
                            : GameScreenName::MasterWaitingForPlayersWithoutStartInvitational;
      else
        screen = wantToPlayAgain >= 2 ? GameScreenName::MasterWaitingForPlayersWithStart
                                      : GameScreenName::MasterWaitingForPlayersWithoutStart;
    } else if (receivedGameData.PlayersType == Type::Private) {
      const std::int32_t n = firstRound ? active : wantToPlayAgain;
      screen = n > 1 ? GameScreenName::MasterWaitingForPlayersWithStart : GameScreenName::MasterWaitingForPlayersWithoutStart;
    }
  }
  ShowScreen(screen, extraData);
  return false;
}

void BaseGameView2D::CloseLeavePrompts() {
  // Init creates the two prompts together, so testing the first covers both.
  if (!BasePopupManager::Instance || !_leaveBeforeFee) return;
  BasePopupManager::Instance->ClosePopup(*_leaveBeforeFee);
  BasePopupManager::Instance->ClosePopup(*_leaveAfterFee);
}

// The current screen is stored first because MakeScreenVisible reads it when it runs. A delayed
// call therefore never brings back a screen that has since been replaced.
void BaseGameView2D::ShowScreen(GameScreenName screen, std::int32_t extraData) {
  _currentScreen = screen;
  for (const GameScreenEntry& entry : GameScreens)
    if (entry.Screen) entry.Screen->SetActive(false);
  // A finished game makes the question about leaving pointless, so an open prompt is closed before
  // the result appears.
  if (screen == GameScreenName::GameOverRanked || screen == GameScreenName::GameOverWinLose) CloseLeavePrompts();
  const float delay = ShowScreenLocal(screen, extraData);
  if (delay <= 0)
    MakeScreenVisible();
  else
    Invoke(kMakeScreenVisible, table_time::Seconds(delay), [this] { MakeScreenVisible(); });
}

void BaseGameView2D::MakeScreenVisible() {
  for (const GameScreenEntry& entry : GameScreens)
    if (entry.Screen && entry.GameScreenNameRef == _currentScreen) entry.Screen->SetActive(true);
}

void BaseGameView2D::SetPauseEnabled(bool pauseButtonActiveState) {
  if (PauseButtonCont) PauseButtonCont->SetActive(pauseButtonActiveState);
}

// Does nothing outside the coin economy, where the label keeps whatever text it has.
void BaseGameView2D::SetGameValue(std::int32_t gameValue) {
  BaseGameSettings* settings = BaseGameSettings::Instance;
  if (!GameValueText || !settings || settings->TypeOfEconomy != BaseGameSettings::EconomyType::Coin) return;
  GameValueText->SetText(gameValue < 0 ? std::string() : InvariantFormat::GroupedNumber(gameValue));
}

void BaseGameView2D::InGameNotification(const std::string& statusTranslationKey) {
  // Drops the hide left from an earlier message so the new one gets its full time. A second
  // message 2 seconds after the first is hidden at 4.5 seconds, not at 2.5.
  CancelInvoke(kHideNotification);
  Invoke(kHideNotification, kNotificationSeconds, [this] { HideNotification(); });
  if (NotificationContainer) NotificationContainer->SetActive(true);
  if (IllegalMoveNotificationTranslateText)
    IllegalMoveNotificationTranslateText->TranslatableTextProp().SetKey(statusTranslationKey, true);
}

void BaseGameView2D::HideNotification() {
  if (NotificationContainer) NotificationContainer->SetActive(false);
}

void BaseGameView2D::PauseHandle() { EPauseClicked.Raise(true); }
void BaseGameView2D::UnpauseHandle() { EPauseClicked.Raise(false); }
void BaseGameView2D::SendStartGameEvent() { EStartTheGameClicked.Raise(); }
void BaseGameView2D::SendLeaveRequestEvent(bool doPrompt) { ELeaveRequested.Raise(doPrompt); }
// Leaving from the button asks for a prompt, while BackToMenu requests it without one.
void BaseGameView2D::LeaveHandle() { ELeaveRequested.Raise(true); }
void BaseGameView2D::BackToMenu() { ELeaveRequested.Raise(false); }
void BaseGameView2D::PlayAgainHandle(bool stayInTheSameRoom) { EPlayAgainClicked.Raise(stayInTheSameRoom); }
void BaseGameView2D::SendPlayAgainEvent(bool stayInTheSameRoom) { EPlayAgainClicked.Raise(stayInTheSameRoom); }
// Goes through the virtual PlayAgainHandle, so a derived view's version runs. SendPlayAgainEvent
// raises the event directly and bypasses such an override.
void BaseGameView2D::GameOverPlayAgainInvoke() { PlayAgainHandle(false); }
void BaseGameView2D::MinimizeGameOverPopup() { IsGameOverPopupMinimized = true; }
void BaseGameView2D::MaximizeGameOverPopup() { IsGameOverPopupMinimized = false; }

void BaseGameView2D::BackButtonClicked() {
  if (IsGameOverPopupMinimized) MaximizeGameOverPopup();
  BasePopupManager* popups = BasePopupManager::Instance;
  // Either prompt counts as open. The back key then closes it instead of requesting to leave a
  // second time.
  const bool promptOpen = popups && _leaveBeforeFee &&
                          (popups->IsPopupOpen(*_leaveBeforeFee) || popups->IsPopupOpen(*_leaveAfterFee));
  if (!promptOpen)
    LeaveHandle();
  else
    CloseLeavePrompts();
}
