#pragma once
// The offline tournament screen: the round marker, the standings of the saved tournament against
// computer players and the player's best tournament score; it starts a new tournament, continues the
// saved one or resets it.
#include <memory>
#include <vector>

#include "core/Event.h"
#include "platform/engine/Component.h"

class BaseGameData;
class BasePreGameData;
class MavoGameSettings;
class MavoLocalStorage;
class TranslateText;
namespace platform {
class GameObject;
}
namespace platform::toolkit {
class Label;
}

class MavoAITournamentView : public platform::Component {
public:
  struct PlayerNameAndScore {
    platform::toolkit::Label* PlayerRankText = nullptr;
    platform::toolkit::Label* PlayerNameText = nullptr;
    platform::toolkit::Label* PlayerScoreText = nullptr;
    platform::GameObject* Trophy = nullptr;
  };

  static constexpr float LeaderTextSize = 90;
  static constexpr float OtherTextSize = 70;

  MavoLocalStorage* LocalStorageRef = nullptr;
  MavoGameSettings* GameSettingsRef = nullptr;  // none: the published settings
  std::vector<platform::toolkit::Label*> RoundNumbers;
  std::vector<PlayerNameAndScore> PlayerNamesAndScores;
  platform::GameObject* ContinueGameButton = nullptr;
  TranslateText* HighscoreTranslateText = nullptr;
  platform::GameObject* ResetTournamentPopup = nullptr;
  platform::GameObject* MidTournamentContainer = nullptr;
  platform::GameObject* NoTournamentContainer = nullptr;

  Event<std::shared_ptr<BasePreGameData>> EStartGame;
  Event<> EContinuePressed;
  Event<> EResetConfirmed;

  // savedTournament: none when there is no tournament in progress.
  void Fill(const BaseGameData* savedTournament);
  void NewGamePressed();
  void ContinuePressed() { EContinuePressed(); }
  void OpenResetTournamentPopup();
  void CloseResetTournamentPopup();
  void ResetConfirmed();

private:
  void MarkRound(int round);  // -1: none
  void ShowBestScore();
};
