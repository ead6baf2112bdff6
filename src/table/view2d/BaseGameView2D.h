#pragma once
// The generic 2D layer over the table: the seats with their turn rings, the turn timer and its time-out,
// the in-game screens switched by ShowScreen, the game value, the pause button, a short notification,
// and the buttons that leave, play again, start the game or pause. The game's view fills the hooks.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "session/ports/IBaseGameView2D.h"
#include "session/ports/PopupData.h"
#include "table/BaseGameView.h"

namespace platform::toolkit {
class Node;
class Label;
}
class BaseCompetitionMaster;
class BaseGameSeatView;
class TranslateText;
class BaseChatView;
class NoInternetInGamePopupView;

class BaseGameView2D : public BaseGameView, public virtual IBaseGameView2D {
public:
  enum class ControlState : std::int32_t { Take = 0, Confirm = 1, NotMyTurn = 2 };

  struct GameScreenEntry {
    GameScreenName GameScreenNameRef = GameScreenName::InitializingGame;
    platform::toolkit::Node* Screen = nullptr;
  };

  // Scene settings.
  BaseChatView* ChatViewRef = nullptr;
  BaseCompetitionMaster* CompetitionMasterRef = nullptr;  // head-to-head lines for the game-over screen
  NoInternetInGamePopupView* NoInternetInGamePopup = nullptr;
  std::vector<BaseGameSeatView*> Seats;  // by on-screen seat
  std::vector<GameScreenEntry> GameScreens;
  bool HasTimerForAllSeats = false;
  platform::toolkit::Label* GameValueText = nullptr;
  platform::toolkit::Node* PauseButtonCont = nullptr;
  platform::toolkit::Node* VibrateButtonCont = nullptr;
  platform::toolkit::Node* NotificationContainer = nullptr;
  TranslateText* IllegalMoveNotificationTranslateText = nullptr;

  Event<bool> EPauseClicked;  // paused
  Event<> ESendInvitationalGameInvite;

  bool IsGameOverPopupMinimized = false;

  virtual void Init();
  void Activate() override;

  void SetPlayers(const BaseGameData& previousGameData, const BaseGameData& currentGameData,
                  const BaseGameDataComparer& gameDataComparer, const std::string& playerID) override;
  void PlayAgainPressedByClient(const BaseGameClient& playAgainClient) override;

  float TimeRemainingSec() const { return _timeRemaining; }
  virtual void SetTimeRemainingSec(float value);
  // t <= -1 clears the timer and cancels a pending time-out, so the connection popup never opens after
  // the game or in the menu.
  void SetTimer(float timeRemainingSec, bool isPlayersTurn) override;
  void PauseTimer() override;
  virtual void TimeOut();

  bool SetPreGameScreen(const BaseGameData& receivedGameData, const BaseGameDataComparer& gameDataComparer) override;
  void ShowScreen(GameScreenName screen, std::int32_t extraData) override;
  void MakeScreenVisible();
  GameScreenName CurrentScreen() const { return _currentScreen; }

  void SetPauseEnabled(bool pauseButtonActiveState) override;
  // A negative value (no game) empties the text.
  void SetGameValue(std::int32_t gameValue) override;
  virtual void InGameNotification(const std::string& statusTranslationKey);
  virtual void HideNotification();

  // Hooks with empty bodies.
  void ResetGameView2D(bool) override {}
  virtual void PrivateGameDataUpdated() {}
  virtual void FillSeatLocal(std::int32_t, const BaseGameData&, const BaseGameClient&, bool, const std::string&) {}
  void SetGameScreen(const BaseGameData&, const BaseGameDataComparer&, const std::string&) override {}
  virtual void UpdateTimer(std::int32_t) {}
  virtual void ClearInvitationalData() {}
  void SetRoundOver(const BaseGameData&, const BaseGameDataComparer&, const std::string&, const PlayerData*, bool,
                    const std::optional<std::vector<std::string>>&) override {}
  void SetRoundOverControls(const BaseGameData&, const BaseGameData&, const BaseGameDataComparer&, const std::string&,
                            const PlayerData*, bool) override {}
  void LeaveGameConfirmed() override {}

  virtual void SetControlState(ControlState controlState) = 0;
  // The delay in seconds before the screen's objects appear (0 or less: at once).
  virtual float ShowScreenLocal(GameScreenName screen, std::int32_t extraData) = 0;

  // Buttons.
  void PauseHandle();
  void UnpauseHandle();
  void SendStartGameEvent();
  void SendLeaveRequestEvent(bool doPrompt);
  virtual void LeaveHandle();
  virtual void BackToMenu();
  virtual void PlayAgainHandle(bool stayInTheSameRoom);
  void SendPlayAgainEvent(bool stayInTheSameRoom);
  void GameOverPlayAgainInvoke();
  virtual void MinimizeGameOverPopup();
  virtual void MaximizeGameOverPopup();
  // The device back key: maximise a minimised game-over popup, then close an open leave prompt or ask
  // to leave.
  void BackButtonClicked();

  std::int32_t LastKnownActiveSeat() const { return _lastKnownActiveSeat; }
  bool LastKnownMyTurn() const { return _lastKnownMyTurn; }
  bool LastGameWasSinglePlayer() const { return _lastGameWasSinglePlayer; }

  // Match keys of the two leave prompts the player client shows.
  const PopupData& LeaveGameBeforeParticipationFeePopupData() const { return *_leaveBeforeFee; }
  const PopupData& LeaveGameAfterParticipationFeePopupData() const { return *_leaveAfterFee; }

protected:
  void OnDestroy() override;

private:
  void CloseLeavePrompts();

  int _timerTweenDescId = -1;
  float _timeRemaining = -1;
  GameScreenName _currentScreen = GameScreenName::InitializingGame;
  std::int32_t _lastKnownActiveSeat = -1;
  bool _lastKnownMyTurn = false;
  bool _lastGameWasSinglePlayer = false;
  std::shared_ptr<PopupData> _leaveBeforeFee;
  std::shared_ptr<PopupData> _leaveAfterFee;
};
