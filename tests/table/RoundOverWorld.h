#pragma once
// States at the end of a round or a game for the round-over sequence, a competition master holding
// head-to-head lines, and a frame-by-frame recorder of when things first happen.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "View2DWorld.h"
#include "platform/scene3d/ParticleEffect.h"
#include "session/MavoMultiplayerMaster.h"
#include "session/ports/BaseCompetitionMaster.h"
#include "ui/screen/ParticleSystemWithTarget.h"

namespace table_test {

class LinesCompetitionMaster : public BaseCompetitionMaster {
public:
  std::map<std::string, PvPCompetitionData> Lines;  // by opponent id
  bool IsCompetitionOverrideRegularCharge(const BaseGameData&, const Listing&) override { return false; }
  bool GameStarted(const BaseGameData&, const std::string&, const Listing&) override { return true; }
  bool GameEnded(const BaseGameData&, const std::string&, const Listing&) override { return true; }
  bool DisableAIAdditionTime(const Listing&) override { return false; }
  std::optional<PvPCompetitionData> GetPvPCompetitionDataByOpponentID(const std::string& opponentID) const override;
};

// "p0".."p(n-1)" dealt by the real deal; winner's hand emptied (the one who went out), the others keep
// theirs; each client's score sheet as given (missing rows: empty sheets).
std::shared_ptr<MavoGameData> RoundEnd(int players, BaseGameData::GameState state, int roundLimit,
                                       const std::vector<std::vector<int>>& sheets, const std::string& winner = "p0");
// The points of the cards the state holds in that player's hand, summed from the deck itself.
int CardPointsOf(const MavoGameData& state, const std::string& playerID);

// The 2D layer with the round-over objects, the score-to-winner effect, a multiplayer master for the
// remaining turn time and the head-to-head lines; the local player is "p0".
struct RoundOverWorld : View2DWorld {
  RoundOverWorld();
  ~RoundOverWorld();
  // As the player client does at a round's end: the seats filled, then the round over and its buttons.
  void EndRound(const MavoGameData& state, bool newHighScore = false, bool playAgainAvailable = false);
  std::string SeatScore(int visualSeat) const;
  bool BubbleShown(int visualSeat) const;
  std::string BubbleText(int visualSeat) const;
  double FirstSound(const std::string& name) const;  // seconds after the round's end; -1: never

  LinesCompetitionMaster Competition;
  MavoMultiplayerMaster* Multiplayer = nullptr;
  platform::scene3d::ParticleEffect WinnerEffect;
  ParticleSystemWithTarget* ScoreToWinner = nullptr;
  double EndedAt = 0;

private:
  std::string _savedInGameID;
};

// Steps one frame at a time for `seconds` and gives, for each probe, the time after the start at which
// it first held (-1: never).
std::vector<double> FirstTimes(ui_testing::UITestScene& scene, const std::vector<std::function<bool()>>& probes,
                               double seconds);

}  // namespace table_test
