/*
 * Fills the game-over popup as a ranked list or as a head-to-head view. For the second, Fill shows
 * the tally as it stood before this game and keeps the final one in _playerScore and
 * _opponentScore. The animator's events then call UpdatePlayerScores, which starts the tally
 * animation, and FinishedUpdatePlayerScoresAnimation, which writes the kept scores. Fill therefore
 * has to come before those events.
 */
#include "table/results/MavoGameOverPopupView.h"

#include <algorithm>
#include <cmath>

#include "core/BaseGameSettings.h"
#include "core/InvariantFormat.h"
#include "platform/engine/GameObject.h"
#include "game/BaseGameData.h"
#include "platform/toolkit/Animator.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/tween/Tweener.h"
#include "session/BaseMultiplayerMaster.h"
#include "session/ports/BaseCompetitionMaster.h"
#include "table/results/MavoEndGameEntryView.h"
#include "ui/images/ImageURLLoader.h"
#include "ui/screens/PlayerNameUtility.h"
#include "ui/widgets/RTLHelper.h"

namespace tk = platform::toolkit;

namespace {
void Show(tk::Node* node, bool shown) {
  if (node) node->SetActive(shown);
}
void SetText(tk::Label* label, const std::string& text) {
  if (label) label->SetText(text);
}
// A null client counts as inactive, so callers may dereference whatever passes this test.
bool Active(const BaseGameClient* client) {
  return client && client->ActivityState != BaseGameClient::ClientState::Inactive;
}
}  // namespace

// The count-up writes through a label pointer it captured, so it must not outlive this view.
void MavoGameOverPopupView::OnDestroy() { platform::Tweens().CancelAll(this); }

void MavoGameOverPopupView::Fill(bool isPvPGame, const BaseGameData& gameData, const PlayerData* /*playerData*/,
                                 bool iWon) {
  // A count-up of an earlier game must not write over this one.
  platform::Tweens().CancelAll(this);
  // The ranked list has no tally, so _iWon and the two scores are left untouched on this path.
  if (!isPvPGame) {
    FillRanked(gameData);
    return;
  }
  // Hides what an earlier game's finished tally may have left showing.
  Show(PlayerScoreParticleSystem, false);
  Show(OpponentScoreParticleSystem, false);
  _iWon = iWon;
  Show(PvPContainer, true);
  Show(NonPvPContainer, false);
  FillPvP(gameData);
}

void MavoGameOverPopupView::FillRanked(const BaseGameData& gameData) {
  Show(PvPContainer, false);
  Show(NonPvPContainer, true);
  const std::string& me = InfrMultiplayer::BaseMultiplayerMaster::PlayerInGameID();
  const bool censorOthers = BaseGameSettings::Instance && BaseGameSettings::Instance->CensorePlayerNames &&
                            gameData.PlayersType == BaseGameData::GamePlayersType::Multiplayer;
  for (std::size_t i = 0; i < EndGameEntryViews.size(); ++i) {
    // The index is client slot and rank in one: row i shows client i with rank i + 1, which relies
    // on the clients' final order. Rows beyond the last client are hidden.
    MavoEndGameEntryView* row = EndGameEntryViews[i];
    if (!row) continue;
    const BaseGameClient* client = i < gameData.Clients.size() ? gameData.Clients[i].get() : nullptr;
    if (!Active(client)) {
      row->Object().SetActive(false);
      continue;
    }
    // The local player's own row is never censored.
    const bool censor = censorOthers && client->IDKey() != me;
    // Passed to the row as the name override, which takes precedence over the client's own name
    // unless it is empty.
    const std::string name = PlayerNameUtility::GetPlayerName(censor, client->PlayersName.value_or(""));
    row->Object().SetActive(true);
    row->Fill(*client, true, false, name);
    // Shades the rows with even index, so the first and third of four.
    row->updateGrayedBackground(i % 2 == 0);
    row->SetRank(static_cast<int>(i) + 1);
  }
}

// Fills one column of the head-to-head view. The points start at 0 and stay there unless countUp
// is set. With 120 points the count begins after 1 second and rises evenly for 2, so it passes 60
// at 2 seconds and ends at 120 at 3 seconds.
void MavoGameOverPopupView::FillSide(const BaseGameClient& client, tk::Image* image, tk::Label* name, tk::Label* points,
                                     bool countUp) {
  ImageURLLoader::LoadImage(client.PlayersImageURL.value_or(""), image, true);
  SetText(name, RTLHelper::GetRTLString(client.PlayersName.value_or(""), false));
  SetText(points, "0");
  // The callback dereferences the label, so an absent one must stop here.
  if (!countUp || !points) return;
  platform::Tweens()
      .Value(this, 0, static_cast<float>(client.EndOfGameScore), PointsCountSec,
             [points](float value) { points->SetText(InvariantFormat::GroupedNumber(std::lround(value))); })
      .SetEase(platform::Ease::Linear)
      .SetDelay(PointsCountDelaySec);
}

void MavoGameOverPopupView::FillPvP(const BaseGameData& gameData) {
  const std::string& me = InfrMultiplayer::BaseMultiplayerMaster::PlayerInGameID();
  // The first active client other than the local player is the opponent; further ones are ignored.
  // With none found the ID stays empty and the tally is not looked up.
  std::string opponentID;
  for (const auto& client : gameData.Clients)
    if (Active(client.get()) && client->IDKey() != me) {
      opponentID = client->IDKey();
      break;
    }
  for (const auto& client : gameData.Clients) {
    if (!Active(client.get())) continue;
    if (client->IDKey() == me)
      FillSide(*client, PlayerImage, PlayerNameText, PlayerGamePointsText, _iWon);
    else if (client->IDKey() == opponentID)
      FillSide(*client, OpponentImage, OpponentNameText, OpponentGamePointsText, !_iWon);
  }
  // Without a score line both sides show 0, not the tally of an earlier game.
  _playerScore = 0;
  _opponentScore = 0;
  if (CompetitionMasterRef && !opponentID.empty())
    if (const auto line = CompetitionMasterRef->GetPvPCompetitionDataByOpponentID(opponentID)) {
      _playerScore = line->MyScore;
      _opponentScore = line->OpponentScore;
    }
  // The line already counts this game; the tally before it never goes below 0 (a line that missed the
  // result would otherwise show -1).
  const std::int32_t playerBefore = std::max(0, _iWon ? _playerScore - 1 : _playerScore);
  // Just the winner's side is set back by one. With a line of 3 to 2, a win shows 2 to 2 first and
  // a loss shows 3 to 1; both end at 3 to 2.
  const std::int32_t opponentBefore = std::max(0, _iWon ? _opponentScore : _opponentScore - 1);
  SetText(PlayerPvPScore, InvariantFormat::GroupedNumber(playerBefore));
  SetText(OpponentPvPScore, InvariantFormat::GroupedNumber(opponentBefore));
}

void MavoGameOverPopupView::SetTriggerAfterReset(const std::string& triggerName) {
  if (!GameOverPopupAnimator) return;
  // Drops a trigger still pending from an earlier call before setting it anew.
  GameOverPopupAnimator->ResetTrigger(triggerName);
  GameOverPopupAnimator->SetTrigger(triggerName);
}

void MavoGameOverPopupView::UpdatePlayerScores() {
  // The outcome is set first, so it is already known to the animator when updatePlayerScores
  // starts the tally.
  SetTriggerAfterReset(_iWon ? "playerWon" : "opponentWon");
  SetTriggerAfterReset("updatePlayerScores");
}

void MavoGameOverPopupView::FinishedUpdatePlayerScoresAnimation() {
  // The first moment at which the tally includes this game.
  SetText(PlayerPvPScore, InvariantFormat::GroupedNumber(_playerScore));
  SetText(OpponentPvPScore, InvariantFormat::GroupedNumber(_opponentScore));
  Show(PlayerScoreParticleSystem, _iWon);
  Show(OpponentScoreParticleSystem, !_iWon);
}
