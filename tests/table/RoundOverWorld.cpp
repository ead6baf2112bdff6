/*
 * Supplies the round-over tests with finished game states, a ready-wired 2D world and a recorder
 * of first moments. RoundEnd turns a dealt table into an ended one, EndRound feeds it to the view
 * and notes the scene time, and FirstSound measures from that note. FirstTimes is independent of
 * EndRound and counts from the moment it is called, so both agree only when it is called straight
 * after EndRound.
 */
#include "RoundOverWorld.h"

#include "core/TranslateText.h"
#include "table/results/MavoGameOverPopupView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"

namespace table_test {

std::optional<PvPCompetitionData> LinesCompetitionMaster::GetPvPCompetitionDataByOpponentID(
    const std::string& opponentID) const {
  const auto found = Lines.find(opponentID);
  if (found == Lines.end()) return std::nullopt;
  return found->second;
}

// Builds on a freshly dealt table, so the losers hold real cards whose points a test can sum. More
// sheet rows than clients are ignored.
std::shared_ptr<MavoGameData> RoundEnd(int players, BaseGameData::GameState state, int roundLimit,
                                       const std::vector<std::vector<int>>& sheets, const std::string& winner) {
  std::shared_ptr<MavoGameData> table = DealtTable(players);
  table->State = state;
  table->RoundLimit = roundLimit;
  // Only the location changes and the owner stays on the card. Anything counting a hand must
  // therefore test both, as CardPointsOf does, or the winner would still seem to hold cards.
  for (Card& card : table->Cards)
    if (card.Location == Card::CardLocation::Player && card.OwnerPlayerID == winner) card.Location = Card::CardLocation::Stack;
  for (std::size_t i = 0; i < table->Clients.size() && i < sheets.size(); ++i)
    dynamic_cast<MavoGameClient&>(*table->Clients[i]).ScoreSheet = sheets[i];
  // Comes last, once hands, sheets and state are in their final form.
  table->FinalizeAction();
  return table;
}

int CardPointsOf(const MavoGameData& state, const std::string& playerID) {
  int points = 0;
  for (const Card& card : state.Cards)
    if (card.Location == Card::CardLocation::Player && card.OwnerPlayerID == playerID) points += card.PointsVal();
  return points;
}

// The previous id is saved in the initialiser list, before the body overwrites this static value.
RoundOverWorld::RoundOverWorld() : _savedInGameID(InfrMultiplayer::BaseMultiplayerMaster::PlayerInGameID()) {
  InfrMultiplayer::BaseMultiplayerMaster::SetPlayerInGameID("p0");
  platform::Scene& scene = Scene.Scene();
  scene.Build([&] {
    Multiplayer = &scene.CreateObject("Multiplayer").AddComponent<MavoMultiplayerMaster>();
    platform::GameObject& effect = scene.CreateObject("ScoreToWinner");
    ScoreToWinner = &effect.AddComponent<ParticleSystemWithTarget>();
    // The component keeps a pointer to a member of this world, so the effect lives exactly as long
    // as the world does.
    ScoreToWinner->ParticleSystemRef = &WinnerEffect;
    effect.SetActive(false);
  });
  WinnerEffect.StartLifetime = 0.6f;
  // The wiring waits until Build has returned, because the lambda is what assigns Multiplayer and
  // ScoreToWinner.
  View->MultiplayerMasterRef = Multiplayer;
  View->RoundOverScoreToWinnerParticleSystem = ScoreToWinner;
  View->CompetitionMasterRef = &Competition;
  Results.GameOver->CompetitionMasterRef = &Competition;
}

// Puts the shared id back, so that "p0" does not carry over into tests that run later.
RoundOverWorld::~RoundOverWorld() { InfrMultiplayer::BaseMultiplayerMaster::SetPlayerInGameID(_savedInGameID); }

// The comparer's flags are set before the view gets the comparer. EndedAt is taken before
// SetRoundOver, so a sound played at once counts as 0 s.
void RoundOverWorld::EndRound(const MavoGameData& state, bool newHighScore, bool playAgainAvailable) {
  Comparer.IsNewHighScore = newHighScore;
  Comparer.PlayAgainAvailable = playAgainAvailable;
  Feed(nullptr, state);
  EndedAt = Scene.Now();
  View->SetRoundOver(state, Comparer, "p0", nullptr, false, std::nullopt);
  View->SetRoundOverControls(state, state, Comparer, "p0", nullptr, false);
}

std::string RoundOverWorld::SeatScore(int visualSeat) const { return Seats[visualSeat]->PlayerScore->Text(); }
bool RoundOverWorld::BubbleShown(int visualSeat) const { return Seats[visualSeat]->LosePointsBubble->ActiveSelf(); }
std::string RoundOverWorld::BubbleText(int visualSeat) const { return Seats[visualSeat]->LosePointsText->Text(); }

// Played and Times run in parallel, one entry per sound. Sounds from before the latest EndRound
// are skipped, so a world can go through several ends.
double RoundOverWorld::FirstSound(const std::string& name) const {
  for (std::size_t i = 0; i < Sounds.Played.size(); ++i)
    if (Sounds.Played[i] == name && Sounds.Times[i] >= EndedAt) return Sounds.Times[i] - EndedAt;
  return -1;
}

std::vector<double> FirstTimes(ui_testing::UITestScene& scene, const std::vector<std::function<bool()>>& probes,
                               double seconds) {
  std::vector<double> times(probes.size(), -1);
  const double start = scene.Now();
  auto check = [&] {
    for (std::size_t i = 0; i < probes.size(); ++i)
      if (times[i] < 0 && probes[i]()) times[i] = scene.Now() - start;
  };
  // Checked once before the first frame, so that something already true is recorded at 0 and not
  // one frame late.
  check();
  while (scene.Now() - start < seconds) {
    scene.Frame();
    check();
  }
  return times;
}

}  // namespace table_test
