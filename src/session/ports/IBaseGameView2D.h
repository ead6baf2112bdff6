#pragma once
// The 2D layer of the game table (seats, turn timer, waiting, pause and game-over screens), as the player
// client drives it. The table layer's BaseGameView2D implements it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session/ports/IBaseGameView.h"

class BaseGameClient;
class PlayerData;

class IBaseGameView2D : public virtual IBaseGameView {
public:
  enum class GameScreenName : std::int32_t {
    InitializingGame = 0,
    MasterWaitingForPlayersWithoutStart = 1,
    MasterWaitingForPlayersWithStart = 2,
    SlaveWaitingForPlayers = 3,
    GameOverRanked = 4,
    GamePaused = 5,
    SinglePlayerGame = 6,
    NoScreens = 7,
    GameOverWinLose = 8,
    ResumingGame = 9,
    GameOverNoOpponents = 10,
    WaitingForPrivateGame = 11,
    WaitingForInvitationalGame = 12,
    MasterWaitingForPlayersWithoutStartInvitational = 13,
    MasterWaitingForPlayersWithStartInvitational = 14
  };

  Event<> EStartTheGameClicked;
  Event<bool> EPlayAgainClicked;  // stayInTheSameRoom
  Event<bool> ELeaveRequested;    // doPrompt

  // End-of-game additions the profile strip counts up after a game; written by the player client.
  std::int32_t endOfGameXP = 0;
  std::int32_t endOfGameScore = 0;
  std::int32_t endOfGameCoins = 0;
  // Each gives its field's value and resets the field to 0.
  std::int32_t ProfileXPAddition() { return Take(endOfGameXP); }
  std::int32_t ProfileScoreAddition() { return Take(endOfGameScore); }
  std::int32_t ProfileCoinsAddition() { return Take(endOfGameCoins); }

  // -1: no timer.
  virtual void SetTimer(float timeRemainingSec, bool isPlayersTurn) = 0;
  virtual void PauseTimer() = 0;
  virtual void ShowScreen(GameScreenName screen, std::int32_t extraData) = 0;
  // True: the game is to be started at once (nothing shown).
  virtual bool SetPreGameScreen(const BaseGameData& receivedGameData, const BaseGameDataComparer& gameDataComparer) = 0;
  virtual void SetGameScreen(const BaseGameData& gameData, const BaseGameDataComparer& gameDataComparer,
                             const std::string& playerID) = 0;
  virtual void SetPlayers(const BaseGameData& previousGameData, const BaseGameData& currentGameData,
                          const BaseGameDataComparer& gameDataComparer, const std::string& playerID) = 0;
  virtual void SetRoundOver(const BaseGameData& gameData, const BaseGameDataComparer& gameDataComparer,
                            const std::string& playerID, const PlayerData* player, bool flag,
                            const std::optional<std::vector<std::string>>& competitionListing) = 0;
  virtual void SetRoundOverControls(const BaseGameData& previousGameData, const BaseGameData& currentGameData,
                                    const BaseGameDataComparer& gameDataComparer, const std::string& playerID,
                                    const PlayerData* player, bool flag) = 0;
  virtual void SetPauseEnabled(bool enabled) = 0;
  virtual void SetGameValue(std::int32_t gameValue) = 0;
  // A toast "0wantstoplayagain" with the player's name.
  virtual void PlayAgainPressedByClient(const BaseGameClient& playAgainClient) = 0;
  virtual void ResetGameView2D(bool fromFocusDisconnection) = 0;
  virtual void LeaveGameConfirmed() = 0;

private:
  static std::int32_t Take(std::int32_t& field) {
    const std::int32_t value = field;
    field = 0;
    return value;
  }
};
