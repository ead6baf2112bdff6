// The round-over sequence of MavoGameView2D: the lost points on the seats, gathered in the centre and
// flown to the winner in a game with rounds; the titles; the result popups at their moments; the
// buttons of the game-over screen and the countdown to the next round.
#include <algorithm>
#include <cmath>

#include "core/BaseGameSettings.h"
#include "core/InvariantFormat.h"
#include "core/TranslateText.h"
#include "game/Card.h"
#include "game/MavoGameClient.h"
#include "game/MavoGameData.h"
#include "platform/engine/Awaitables.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/scene3d/ParticleEffect.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/tween/Tweener.h"
#include "session/BaseMultiplayerMaster.h"
#include "session/MavoGameDataComparer.h"
#include "session/ports/BaseCompetitionMaster.h"
#include "session/ports/ISoundPlayer.h"
#include "table/SeatNumberConverter.h"
#include "table/TableTime.h"
#include "table/results/MavoGameOverPopupView.h"
#include "table/results/MavoHighScorePopupView.h"
#include "table/results/MavoWinLosePopupView.h"
#include "table/view2d/MavoGameSeatView.h"
#include "table/view2d/MavoGameView2D.h"
#include "ui/screen/ParticleSystemWithTarget.h"
#include "ui/screens/PlayerNameUtility.h"
#include "ui/widgets/ButtonUtil.h"

namespace tk = platform::toolkit;

namespace {
// One day in seconds. SetRoundOverControls caps the countdown with it before converting to
// std::int32_t, and 86400 fits that type easily.
constexpr double kMaxNextRoundSeconds = 24 * 60 * 60;
using GameState = BaseGameData::GameState;
using PlayersType = BaseGameData::GamePlayersType;
using Screen = IBaseGameView2D::GameScreenName;

void Show(tk::Node* node, bool shown) {
  if (node) node->SetActive(shown);
}
void ShowButton(ButtonUtil* button, bool shown) {
  if (button) button->Object().SetActive(shown);
}
void Play(ISoundPlayer::SoundName sound) {
  if (ISoundPlayer::Instance) ISoundPlayer::Instance->PlayNamedSound(sound);
}
void Play(ISoundPlayer::MavoSoundName sound) {
  if (ISoundPlayer::Instance) ISoundPlayer::Instance->PlayNamedSound(sound);
}
bool Hebrew() {
  return BaseGameSettings::Instance && BaseGameSettings::Instance->Language() == TranslateUtil::LanguageName::Hebrew;
}
// The last entry of the score sheet. A client of another type or one with an empty sheet counts as
// 0, so the comparison in the sort works for every client.
std::int32_t LastRoundPoints(const BaseGameClient& client) {
  const auto* mavo = dynamic_cast<const MavoGameClient*>(&client);
  return mavo && !mavo->ScoreSheet.empty() ? mavo->ScoreSheet.back() : 0;
}
std::int32_t TotalOf(const BaseGameClient& client) {
  const auto* mavo = dynamic_cast<const MavoGameClient*>(&client);
  return mavo ? mavo->TotalScore() : 0;
}
std::size_t SheetSize(const BaseGameClient* client) {
  const auto* mavo = dynamic_cast<const MavoGameClient*>(client);
  return mavo ? mavo->ScoreSheet.size() : 0;
}
const BaseGameClient* ClientAtSeat(const BaseGameData& gameData, std::int32_t seat) {
  const auto found = gameData.ClientsBySeats.find(seat);
  return found == gameData.ClientsBySeats.end() ? nullptr : found->second;
}
// An unknown id or a null entry gives seat 0, so the result alone does not prove that the player
// is in the game.
std::int32_t SeatOf(const BaseGameData& gameData, const std::string& playerID) {
  const auto found = gameData.ClientsByIDs.find(playerID);
  return found == gameData.ClientsByIDs.end() || !found->second ? 0 : found->second->Seat;
}
}  // namespace

// Adds up the point values of the cards still in the player's hand. A player without a hand entry
// gives 0, and null cards are skipped.
std::int32_t MavoGameView2D::HandPoints(const MavoGameData& gameData, const std::string& clientID) {
  const auto hand = gameData.CardsByPlayerID.find(clientID);
  if (hand == gameData.CardsByPlayerID.end()) return 0;
  std::int32_t points = 0;
  for (const Card* card : hand->second)
    if (card) points += card->PointsVal();
  return points;
}

// With fewer than two active clients the given player wins. Otherwise the first client wins, and
// in a game with rounds the list is first sorted by the last round's points, highest first; a tie
// keeps the earlier client in front. Last rounds of 0, 45 and 10 put the client with 45 first. The
// sort changes the caller's list, so pass a private copy, as SetRoundOver does.
std::int32_t MavoGameView2D::GetRoundWinnerLogicSeat(BaseGameData& gameData, const std::string& playerID) {
  if (gameData.ActiveGameClients().size() < 2) return SeatOf(gameData, playerID);
  if (gameData.RoundLimit > 0)
    std::stable_sort(gameData.Clients.begin(), gameData.Clients.end(),
                     [](const auto& a, const auto& b) { return LastRoundPoints(*a) > LastRoundPoints(*b); });
  return gameData.Clients.front()->Seat;
}

std::string MavoGameView2D::WinnerName(const BaseGameData& gameData, const BaseGameClient* winner,
                                       const std::string& playerID) const {
  if (!winner) return {};
  // Names are censored only in Multiplayer games with the setting on, and the player's own name is
  // never censored.
  const bool censor = BaseGameSettings::Instance && BaseGameSettings::Instance->CensorePlayerNames &&
                      gameData.PlayersType == PlayersType::Multiplayer && winner->IDKey() != playerID;
  return PlayerNameUtility::GetPlayerName(censor, winner->PlayersName.value_or(""));
}

void MavoGameView2D::SetRoundOver(const BaseGameData& gameData, const BaseGameDataComparer& gameDataComparer,
                                  const std::string& playerID, const PlayerData* player, bool flag,
                                  const std::optional<std::vector<std::string>>& competitionListing) {
  BaseGameView2D::SetRoundOver(gameData, gameDataComparer, playerID, player, flag, competitionListing);
  Play(ISoundPlayer::SoundName::LastTile);
  const bool ended = gameData.State == GameState::Ended;
  Show(RoundOverTitleText, gameData.State == GameState::EndOfRound);
  Show(GameOverTitleText, ended && gameData.RoundLimit <= 0);
  Show(AITournamentOverTitleText, ended && gameData.RoundLimit > 0);
  // Starts from the plain delay at every round end; SetRoundOverTournament replaces it and then
  // lengthens it for its extra popups.
  _gameOverPopupDelay = GameOverPopupDelay;

  // The sequence reorders and keeps the clients for seconds: it works on its own copy of the state.
  std::shared_ptr<MavoGameData> state(dynamic_cast<MavoGameData*>(gameData.Clone().release()));
  if (state) {
    // Must come before the sort by totals: in a game without rounds the winner is simply the first
    // client in the order received, and sorting first would lose that order.
    const std::int32_t roundWinnerLogicSeat = GetRoundWinnerLogicSeat(*state, playerID);
    // From here on the first client leads on total score. Stability matters for ties: two totals
    // of 120 stay in the order that the sort by last round gave them, if that sort took place.
    std::stable_sort(state->Clients.begin(), state->Clients.end(),
                     [](const auto& a, const auto& b) { return TotalOf(*a) > TotalOf(*b); });

    const std::vector<BaseGameClient*> active = state->ActiveGameClients();
    const std::string& me = InfrMultiplayer::BaseMultiplayerMaster::PlayerInGameID();
    bool isPvPGame = false;
    // A PvP game needs a private or invitational table with exactly two active clients, and
    // competition data kept for the opponent's id.
    if ((state->PlayersType == PlayersType::Private || state->PlayersType == PlayersType::Invitational) &&
        active.size() == 2 && CompetitionMasterRef) {
      const auto opponent = std::find_if(active.begin(), active.end(), [&](const BaseGameClient* c) { return c->IDKey() != me; });
      isPvPGame = opponent != active.end() && CompetitionMasterRef->GetPvPCompetitionDataByOpponentID((*opponent)->IDKey());
    }
    // The list is sorted by total now, so its first client is the leader. A player left without
    // active opponents counts as the tournament winner whatever the totals are.
    _isWinTournamentPopup = active.size() < 2 || (!state->Clients.empty() && state->Clients.front()->IDKey() == playerID);
    const BaseGameClient* roundWinner = ClientAtSeat(*state, roundWinnerLogicSeat);
    _isWinRoundPopup = roundWinner && roundWinner->IDKey() == playerID;
    // Needs _isWinRoundPopup from the line above, and runs before either sequence starts.
    if (MavoGameOverPopupViewRef) MavoGameOverPopupViewRef->Fill(isPvPGame, *state, player, _isWinRoundPopup);

    if (state->RoundLimit <= 0) {
      SetRoundOverNonTournament(state, playerID, roundWinnerLogicSeat);
    } else {
      const auto* comparer = dynamic_cast<const MavoGameDataComparer*>(&gameDataComparer);
      // The routine outlives this call, so it takes the shared state and the id by value, and the
      // high-score flag is read from the comparer now instead of through a reference kept across
      // frames.
      StartRoutine(SetRoundOverTournament(state, playerID, roundWinnerLogicSeat, comparer && comparer->IsNewHighScore));
    }
  }
  ShowScreen(Screen::GameOverRanked, 0);
}

// Shows the lost points as bubbles at once and opens the win or lose popup a second later. Unlike
// the tournament path it needs no routine, because nothing here is animated frame by frame.
void MavoGameView2D::SetRoundOverNonTournament(std::shared_ptr<MavoGameData> gameData, const std::string& playerID,
                                               std::int32_t roundWinnerLogicSeat) {
  const std::int32_t mySeat = SeatOf(*gameData, playerID);
  if (gameData->PlayersType != PlayersType::Single)
    for (std::size_t v = 0; v < WideScreenSeats.size(); ++v) {
      // The seats on screen are numbered relative to the player's own seat, so each one is
      // converted to its client. Empty seats, the winner and absent seat views get no bubble.
      const auto* client = dynamic_cast<const MavoGameClient*>(
          SeatNumberConverter::VisualSeatNumToClient(gameData.get(), mySeat, static_cast<std::int32_t>(v)));
      if (!client || client->Seat == roundWinnerLogicSeat || !WideScreenSeats[v]) continue;
      WideScreenSeats[v]->ShowScoreBubble(HandPoints(*gameData, client->IDKey()), RoundOverInitialDelay);
    }
  if (RoundNumberText) RoundNumberText->Object().SetActive(false);
  _gameOverPlaySoundDelay = 1;
  std::string winnerName = WinnerName(*gameData, ClientAtSeat(*gameData, roundWinnerLogicSeat), playerID);
  // The callback holds its own copies of the result and the name, and its shared pointer keeps the
  // state alive until it has run.
  platform::Tweens().DelayedCall(
      _gameOverPlaySoundDelay,
      [this, win = _isWinRoundPopup, winnerName = std::move(winnerName), gameData] {
        if (MavoWinLosePopupViewRef) MavoWinLosePopupViewRef->Activate(win, winnerName, *gameData);
      },
      this);
}

// Plans the popups of an ended tournament first, then plays the points animation over several
// frames. The gameData parameter lives in the routine's frame, so the client pointers taken from
// it stay valid between the waits.
platform::Routine MavoGameView2D::SetRoundOverTournament(std::shared_ptr<MavoGameData> gameData, std::string playerID,
                                                         std::int32_t roundWinnerLogicSeat, bool isNewHighScore) {
  const platform::Clock& clock = GetEngine().GetClock();
  constexpr float A = PointsGatheringSec;
  _gameOverPopupDelay = RoundsGameOverPopupDelay;
  const bool ended = gameData->State == GameState::Ended;
  const BaseGameClient* first = gameData->Clients.empty() ? nullptr : gameData->Clients.front().get();
  // The length of the first client's sheet stands for the number of rounds played; without clients
  // it is 0.
  const std::size_t roundsPlayed = SheetSize(first);
  if (RoundNumberText) {
    RoundNumberText->Object().SetActive(!ended);
    TranslatableText& line = RoundNumberText->TranslatableTextProp();
    const std::string played = std::to_string(roundsPlayed), limit = std::to_string(gameData->RoundLimit);
    // After 3 of 10 rounds this gives "3/10", but "10/3" in Hebrew, which is read from right to
    // left.
    line.Replacers = {Hebrew() ? limit + "/" + played : played + "/" + limit};
    line.UpdateTranslation();
  }

  if (ended) {
    std::string winnerName;
    if (roundsPlayed < static_cast<std::size_t>(gameData->RoundLimit)) {
      // Stopped before its last round: the winner of the round just played.
      winnerName = WinnerName(*gameData, ClientAtSeat(*gameData, roundWinnerLogicSeat), playerID);
    } else {
      // Finds the highest total above zero; the first client wins a tie. If no total is positive
      // there is no leader and the name stays empty.
      const BaseGameClient* leader = nullptr;
      std::int32_t best = 0;
      for (const auto& client : gameData->Clients)
        if (client && TotalOf(*client) > best) {
          best = TotalOf(*client);
          leader = client.get();
        }
      winnerName = WinnerName(*gameData, leader, playerID);
    }
    const float cupDelay = MavoWinLosePopupViewRef ? MavoWinLosePopupViewRef->TournamentCupDelay : 0;
    // The popup opens 3 seconds before the delay as it stands now; the additions further down do
    // not move it. With a delay of 12, a cup delay of 2 and a high-score CloseDelay of 4, this
    // popup opens at 9, the delay grows to 14 and then 18, and the high-score popup opens at 15.
    const float popupAt = *_gameOverPopupDelay - 3;
    const bool lead = _isWinTournamentPopup;
    platform::TweenEngine& tweens = platform::Tweens();
    tweens.DelayedCall(
        popupAt,
        [this, lead, winnerName, gameData] {
          if (MavoWinLosePopupViewRef) MavoWinLosePopupViewRef->Activate(lead, winnerName, *gameData);
        },
        this);
    // The winning sound waits for the cup, while the losing sound starts together with the popup.
    // In the example above that is 11 seconds for the leader and 9 for anyone else.
    tweens.DelayedCall(
        popupAt + (lead ? cupDelay : 0),
        [lead] { Play(lead ? ISoundPlayer::MavoSoundName::TournamentWin : ISoundPlayer::MavoSoundName::TournamentLose); },
        this);
    *_gameOverPopupDelay += cupDelay;
    // The delay is lengthened before the call is scheduled, so the high-score popup lands 3
    // seconds before the new end, after the win or lose popup has had its time.
    if (isNewHighScore) {
      *_gameOverPopupDelay += MavoHighScorePopupViewRef ? MavoHighScorePopupViewRef->CloseDelay : 0;
      const auto me = gameData->ClientsByIDs.find(playerID);
      const std::int32_t score = me != gameData->ClientsByIDs.end() && me->second ? me->second->EndOfGameScore : 0;
      tweens.DelayedCall(
          *_gameOverPopupDelay - 3,
          [this, text = InvariantFormat::GroupedNumberOrEmpty(score)] {
            if (MavoHighScorePopupViewRef) MavoHighScorePopupViewRef->Activate(text);
          },
          this);
    }
  }

  std::int32_t totalSum = 0;
  std::size_t winnerViewSeat = 0;
  const MavoGameClient* winner = nullptr;
  const std::int32_t mySeat = SeatOf(*gameData, playerID);
  // Sorts the seats into one winner, who gets the banner, and the others, whose hand points fill
  // bubbles and go to the centre. totalSum is what the centre counter later rises to, so it must
  // cover exactly the seats that got a bubble.
  for (std::size_t v = 0; v < WideScreenSeats.size(); ++v) {
    const auto* client = dynamic_cast<const MavoGameClient*>(
        SeatNumberConverter::VisualSeatNumToClient(gameData.get(), mySeat, static_cast<std::int32_t>(v)));
    MavoGameSeatView* seat = WideScreenSeats[v];
    if (!client || !seat) continue;
    if (client->Seat == roundWinnerLogicSeat) {
      Show(seat->WinBannerContainer, true);
      winnerViewSeat = v;
      winner = client;
      continue;
    }
    const std::int32_t points = HandPoints(*gameData, client->IDKey());
    StartRoutine(seat->FillScoreBubble(points, A, 2));
    StartRoutine(seat->EmptyScoreBubbleIntoCenter(points, A, 3.2f));
    totalSum += points;
  }
  // The bound check covers an empty seat list, where the default index 0 would be out of range.
  MavoGameSeatView* winnerSeat = winnerViewSeat < WideScreenSeats.size() ? WideScreenSeats[winnerViewSeat] : nullptr;
  // The check of winner is needed as well: without a winner the index is still 0 and would point
  // at an unrelated seat.
  if (winner && winnerSeat) {
    const std::size_t rounds = winner->ScoreSheet.size();
    // The score starts from the total of the round before the last. A sheet of 3 rounds asks for
    // index 1; a sheet with a single round has nothing earlier and starts from 0.
    const std::int32_t fromScore = rounds >= 2 ? winner->TotalScoreByRound(static_cast<int>(rounds) - 2) : 0;
    winnerSeat->SetPlayerScore(winner->TotalScore(), fromScore, false, A, 6.5f);
  }
  // This wait and the next one add up to 3.2 seconds, the figure passed to
  // EmptyScoreBubbleIntoCenter above. Change them together, or the sound and the centre counter
  // drift away from the bubbles.
  co_await platform::WaitForSeconds{3};

  Play(ISoundPlayer::MavoSoundName::ScoreBubblesToCenter);
  co_await platform::WaitForSeconds{0.2};

  Show(RoundOverScoreContainer, true);
  ParticleSystemWithTarget* effect = RoundOverScoreToWinnerParticleSystem;
  // The target is set before the effect is switched on, since the winner can sit on a different
  // seat each round.
  if (effect && winnerSeat && winnerSeat->PlayerScore) effect->RectTransformRef = winnerSeat->PlayerScore->GetNode().Ref();
  const float effectDuration = A + 0.3f;
  if (effect && effect->ParticleSystemRef) effect->ParticleSystemRef->Duration = effectDuration;
  SetRoundOverScore(0);
  co_await platform::WaitForSeconds{0.8};

  double start = clock.Time();
  // Counts up by elapsed time, not by frames, so the speed does not depend on the frame rate. With
  // a sum of 50, a quarter of the time shows 12, as 12.5 is cut off. If A were 0 the loop would
  // not be entered and nothing would be divided by it.
  while (clock.Time() - start + platform::Clock::kTimeEpsilon < A) {
    SetRoundOverScore(static_cast<std::int32_t>(totalSum * std::clamp((clock.Time() - start) / A, 0.0, 1.0)));
    co_await platform::NextFrame{};
  }
  // The last frame of the loop usually falls short of the full sum, so the exact value is set
  // here.
  SetRoundOverScore(totalSum);
  co_await platform::WaitForSeconds{0.7};

  if (effect) {
    effect->Object().SetActive(true);
    if (effect->ParticleSystemRef) effect->ParticleSystemRef->Play();
  }
  Play(ISoundPlayer::MavoSoundName::ScoreBubblesToUser);
  constexpr double flight = A + 0.85;
  start = clock.Time();
  // The same method downwards, over a slightly longer time while the particles fly. The cut-off
  // applies to the part taken away: halfway through a sum of 45, 22 is subtracted and 23 is shown.
  while (clock.Time() - start + platform::Clock::kTimeEpsilon < flight) {
    SetRoundOverScore(totalSum - static_cast<std::int32_t>(totalSum * std::clamp((clock.Time() - start) / flight, 0.0, 1.0)));
    co_await platform::NextFrame{};
  }
  SetRoundOverScore(0);
  // Drops a pending switch-off from an earlier round, which could otherwise hide the effect while
  // it is playing.
  CancelInvoke(kDeactivateParticleSystem);
  const float lifetime = effect && effect->ParticleSystemRef ? effect->ParticleSystemRef->StartLifetime
                                                             : RoundOverScoreToWinnerParticleLifetime;
  // A particle emitted at the very end still lives for its whole lifetime, so the object stays on
  // for both spans: 2.3 seconds of emission and a lifetime of 1 make 3.3.
  Invoke(kDeactivateParticleSystem, table_time::Seconds(effectDuration + lifetime), [this] { DeactivateParticleSystem(); });
}

void MavoGameView2D::SetRoundOverControls(const BaseGameData& previousGameData, const BaseGameData& currentGameData,
                                          const BaseGameDataComparer& gameDataComparer, const std::string& playerID,
                                          const PlayerData* playerData, bool flag) {
  BaseGameView2D::SetRoundOverControls(previousGameData, currentGameData, gameDataComparer, playerID, playerData, flag);
  if (currentGameData.State == GameState::Ended) {
    bool rematch = false;
    bool playAgainInteractable = true;
    // Only Multiplayer can offer a rematch. Private and invitational games keep the play-again
    // button visible but disable it when playing again is not available; in a Single game it stays
    // enabled.
    switch (currentGameData.PlayersType) {
      case PlayersType::Private:
      case PlayersType::Invitational:
        playAgainInteractable = gameDataComparer.PlayAgainAvailable;
        break;
      case PlayersType::Single:
        break;
      case PlayersType::Multiplayer: {
        const std::vector<BaseGameClient*> active = currentGameData.ActiveGameClients();
        // Active clients that are not AI count as humans. One person with three AI players gives
        // 1, so no rematch is offered.
        const auto humans = std::count_if(active.begin(), active.end(), [](const BaseGameClient* c) {
          return c->ActivityState != BaseGameClient::ClientState::ActiveAI;
        });
        rematch = gameDataComparer.PlayAgainAvailable && humans >= 2;
        break;
      }
    }
    // The two containers exclude each other, so just one set of buttons is on the screen.
    Show(BottomButtonsContainerWithRematch, rematch);
    Show(BottomButtonsContainerWithoutRematch, !rematch);
    if (rematch) {
      ShowButton(BottomButtonsWithRematchRematchButton, true);
      if (BottomButtonsWithRematchRematchButton) BottomButtonsWithRematchRematchButton->SetInteractable(true);
    } else {
      ShowButton(BottomButtonsWithoutRematchPlayAgainButton, true);
      if (BottomButtonsWithoutRematchPlayAgainButton)
        BottomButtonsWithoutRematchPlayAgainButton->SetInteractable(playAgainInteractable);
    }
    Show(NextRoundButton, false);
    Show(BackToMenuButton, true);
  } else if (currentGameData.State == GameState::EndOfRound) {
    Show(BottomButtonsContainerWithRematch, false);
    Show(BottomButtonsContainerWithoutRematch, true);
    ShowButton(BottomButtonsWithoutRematchPlayAgainButton, false);
    // The button is offered only in a Single game; elsewhere the player just sees the countdown.
    Show(NextRoundButton, currentGameData.PlayersType == PlayersType::Single);
    const float remaining = MultiplayerMasterRef ? MultiplayerMasterRef->TurnTimeRemainingSec(&currentGameData) : 0;
    const float grace = BaseGameSettings::Instance ? BaseGameSettings::Instance->TurnEndGraceTime : 0;
    // The turn's end comes from the room's state and clock: a past, missing or absurd end gives no
    // negative or overflowing count.
    const double seconds = static_cast<double>(remaining) + grace;
    // Rounds up, so 4.2 seconds left plus a grace of 3 shows 8. The cap comes before the cast
    // because converting a double outside the integer's range is undefined, and a NaN fails the
    // comparison and gives 0.
    SetTimeUntilNextRound(seconds > 0 ? static_cast<std::int32_t>(std::ceil(std::min(seconds, kMaxNextRoundSeconds))) : 0);
    // A repeated call would otherwise leave two ticks running, and the count would fall twice as
    // fast.
    CancelInvoke(kUpdateTimeLeft);
    Invoke(kUpdateTimeLeft, 1, [this] { UpdateTimeLeft(); });
    Show(BackToMenuButton, true);
  }
}

// Each tick schedules the next one while time is left: a count of 3 goes to 2, 1 and 0, and then
// the chain ends.
void MavoGameView2D::UpdateTimeLeft() {
  SetTimeUntilNextRound(_timeUntilNextRound - 1);
  if (_timeUntilNextRound > 0) Invoke(kUpdateTimeLeft, 1, [this] { UpdateTimeLeft(); });
}

void MavoGameView2D::SetRoundOverScore(std::int32_t value) {
  _roundOverScore = value;
  if (RoundOverScoreText) RoundOverScoreText->SetText(InvariantFormat::GroupedNumber(value));
}

void MavoGameView2D::SetTimeUntilNextRound(std::int32_t value) {
  // Stored before the label is checked, because UpdateTimeLeft counts with this field even when
  // there is no label.
  _timeUntilNextRound = value;
  if (!NextRoundTranslateText) return;
  TranslatableText& label = NextRoundTranslateText->TranslatableTextProp();
  label.Replacers = {std::to_string(value)};
  label.UpdateTranslation();
}

// Goes by the result of the last round, not of the tournament, so SetRoundOver must have run
// first.
void MavoGameView2D::PlayGameOverSound() {
  Play(_isWinRoundPopup ? ISoundPlayer::SoundName::Win : ISoundPlayer::SoundName::Lose);
}

// Runs from the delayed call that SetRoundOverTournament sets up, so it looks at the field again
// at that moment.
void MavoGameView2D::DeactivateParticleSystem() {
  if (RoundOverScoreToWinnerParticleSystem) RoundOverScoreToWinnerParticleSystem->Object().SetActive(false);
}
