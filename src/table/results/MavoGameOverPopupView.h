#pragma once
// The final standings on the game-over screen: the ranked list of the players, or, for a head-to-head
// game between two people who hold a running score line, the two players with their game points and
// the tally of wins between them (first as it stood before this game, then with it).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace platform::toolkit {
class Animator;
class Image;
class Label;
class Node;
}  // namespace platform::toolkit
class BaseCompetitionMaster;
class BaseGameClient;
class BaseGameData;
class MavoEndGameEntryView;
class PlayerData;

class MavoGameOverPopupView : public platform::Component {
public:
  static constexpr float PointsCountDelaySec = 1;
  static constexpr float PointsCountSec = 2;

  // Scene settings; every object may be absent.
  BaseCompetitionMaster* CompetitionMasterRef = nullptr;
  platform::toolkit::Animator* GameOverPopupAnimator = nullptr;  // "playerWon", "opponentWon", "updatePlayerScores"
  platform::toolkit::Node* NonPvPContainer = nullptr;
  std::vector<MavoEndGameEntryView*> EndGameEntryViews;  // one row per possible player, in rank order
  platform::toolkit::Node* PvPContainer = nullptr;
  platform::toolkit::Image* PlayerImage = nullptr;
  platform::toolkit::Label* PlayerNameText = nullptr;
  platform::toolkit::Label* PlayerGamePointsText = nullptr;
  platform::toolkit::Label* PlayerPvPScore = nullptr;
  platform::toolkit::Node* PlayerScoreParticleSystem = nullptr;
  platform::toolkit::Image* OpponentImage = nullptr;
  platform::toolkit::Label* OpponentNameText = nullptr;
  platform::toolkit::Label* OpponentGamePointsText = nullptr;
  platform::toolkit::Label* OpponentPvPScore = nullptr;
  platform::toolkit::Node* OpponentScoreParticleSystem = nullptr;

  // gameData's clients are in final order, highest total first; iWon: the local player won the last round.
  void Fill(bool isPvPGame, const BaseGameData& gameData, const PlayerData* playerData, bool iWon);
  // Animation events of the head-to-head view: the tally update begins, and it has played.
  void UpdatePlayerScores();
  void FinishedUpdatePlayerScoresAnimation();
  void SetTriggerAfterReset(const std::string& triggerName);

  bool IWon() const { return _iWon; }
  std::int32_t PlayerScore() const { return _playerScore; }
  std::int32_t OpponentScore() const { return _opponentScore; }

protected:
  void OnDestroy() override;

private:
  void FillRanked(const BaseGameData& gameData);
  void FillPvP(const BaseGameData& gameData);
  void FillSide(const BaseGameClient& client, platform::toolkit::Image* image, platform::toolkit::Label* name,
                platform::toolkit::Label* points, bool countUp);

  bool _iWon = false;
  std::int32_t _playerScore = 0;
  std::int32_t _opponentScore = 0;
};
