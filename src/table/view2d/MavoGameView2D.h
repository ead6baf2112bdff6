#pragma once
// The card game's 2D layer over the table: the turn timer text with its colours and glow, the direction
// arrows, the skip mark, the end-turn button, the take-a-card hint, the round counter, the illegal-move
// mark, the texts and buttons of the in-game screens, and the in-game menu with its sound switch.
#include <cstdint>
#include <string>
#include <vector>

#include "game/BaseGameData.h"
#include "platform/toolkit/Color.h"
#include "platform/toolkit/Sprite.h"
#include "session/ports/IMavoGameView2D.h"
#include "table/view2d/BaseGameView2D.h"

namespace platform::toolkit {
class Animator;
class Image;
}  // namespace platform::toolkit
class ButtonUtil;
class EllipsisAnimation;
class MavoGameSeatView;
class MavoTutorialMaster;
class MavoTutorialMainView;
class PrivateGameStartingView;
class TranslateText;

class MavoGameView2D : public BaseGameView2D, public IMavoGameView2D {
public:
  static constexpr const char* kShowTimer = "ShowTimerInvoked";
  static constexpr const char* kStartCardAnimation = "StartCardAnimation";
  static constexpr const char* kDeactivateIllegalMove = "DeactivateIllegalMoveImage";
  static constexpr double ShowTimerDelaySec = 1;
  static constexpr double TakeCardHintDelaySec = 1.5;
  static constexpr double IllegalMoveMarkSec = 0.5;
  static constexpr float EffectDelaySec = 0.3f;

  // Scene settings; every object may be absent.
  std::vector<MavoGameSeatView*> WideScreenSeats;  // by on-screen seat, handed to the base by Init
  MavoTutorialMaster* MavoTutorialMasterRef = nullptr;
  MavoTutorialMainView* TutorialViewRef = nullptr;
  PrivateGameStartingView* PrivateGameStartingViewRef = nullptr;

  // The waiting-screen popup.
  TranslateText* PopupTitleText = nullptr;
  TranslateText* PopupContentText = nullptr;
  EllipsisAnimation* PopupTitleEllipsisAnimation = nullptr;
  EllipsisAnimation* PopupContentEllipsisAnimation = nullptr;
  ButtonUtil* StartGameButton = nullptr;
  ButtonUtil* LeaveGameButton = nullptr;
  ButtonUtil* LeaveGameButtonCentered = nullptr;
  platform::toolkit::Node* LoadingIcon = nullptr;
  platform::toolkit::Node* WaitingAnimationContainer = nullptr;

  // The in-game menu.
  platform::toolkit::Node* OpenMenuButton = nullptr;
  platform::toolkit::Node* MenuPanel = nullptr;
  platform::toolkit::Node* BackgroundCloseMenuButton = nullptr;
  TranslateText* SoundButtonText = nullptr;

  // The head-up display.
  platform::toolkit::Node* TimerContainer = nullptr;
  platform::toolkit::Label* TimerText = nullptr;
  platform::toolkit::Node* TimerRunningOutGlow = nullptr;
  platform::toolkit::Color TimerStartColor = platform::toolkit::Color::White();
  platform::toolkit::Color TimerMediumColor = platform::toolkit::Color::FromBytes(240, 190, 40);
  platform::toolkit::Color TimerEndColor = platform::toolkit::Color::FromBytes(213, 94, 0);
  std::int32_t TimeIsRunningOutTimeLeft = 5;
  platform::toolkit::Node* EndTurnButton = nullptr;
  platform::toolkit::Node* TakeCardAnimationContainer = nullptr;
  platform::toolkit::Label* CurrentRoundText = nullptr;
  platform::toolkit::Sprite CWArrowsSprite{"arrows_cw", "arrows_cw"};
  platform::toolkit::Sprite CCWArrowsSprite{"arrows_ccw", "arrows_ccw"};
  platform::toolkit::Image* DirectionArrowsImage = nullptr;
  platform::toolkit::Animator* DirectionArrowsAnimator = nullptr;
  float DirectionArrowsAnimationLength = 0.6f;
  platform::toolkit::Node* IllegalMoveImage = nullptr;
  platform::toolkit::Node* InvitationalGameTimerContainer = nullptr;

  // The game-over screen's reveal delay (seconds).
  float GameOverPopupDelay = 0;

  void Init() override;
  void Activate() override;
  void ResetGameView2D(bool fromFocusDisconnection) override;
  void SetControlState(ControlState) override {}
  bool PlayerMadeMove(const BaseGameData&, const std::string&) { return false; }
  float ShowScreenLocal(GameScreenName screen, std::int32_t extraData) override;

  void SetPlayers(const BaseGameData& previousGameData, const BaseGameData& currentGameData,
                  const BaseGameDataComparer& gameDataComparer, const std::string& playerID) override;
  void FillSeatLocal(std::int32_t seatViewIndex, const BaseGameData& gameData, const BaseGameClient& gameClient,
                     bool hardSet, const std::string& playerID) override;
  void SetGameScreen(const BaseGameData& receivedGameData, const BaseGameDataComparer& gameDataComparer,
                     const std::string& playerID) override;
  void PrivateGameCreated(const PrivateSingleGameData& singleGameData) override;

  platform::Routine ArrangeFromGameData(std::shared_ptr<const BaseGameData> previousGameData,
                                        std::shared_ptr<const BaseGameData> currentGameData,
                                        std::shared_ptr<const BaseGameDataComparer> gameDataComparer,
                                        std::string playerID) override;

  void SetTimeRemainingSec(float value) override;
  void SetTimer(float timeRemainingSec, bool isPlayersTurn) override;
  void ShowTimerInvoked();

  void MenuButtonPressed() { SetMenuOpen(!_menuOpen); }
  void SetMenuOpen(bool open);
  bool MenuOpen() const { return _menuOpen; }
  void SoundPressed();
  void UpdateSoundButtonText();
  void EndTurnClicked();
  void LeaveHandle() override;
  void BackToMenu() override;
  void LeaveGameConfirmed() override;
  void PlayAgainHandle(bool stayInTheSameRoom) override;

  void IllegalMove() override;
  void DeactivateIllegalMoveImage();
  void StartCardAnimation();
  void StopCardAnimation();
  void PlayDirectionArrowsAnimation(BaseGameData::TurnOrderType turnOrderType);
  void SetDirectionArrowsSprite(BaseGameData::TurnOrderType turnOrderType);
  void PlaySkipAnimation(std::int32_t skippedSeat);
  void ResetGameSeatsAndStackAnimation();
  void FinishTutorialStepWaitForEndOfWinAnimations();

  // The timer text's colour for v seconds left.
  platform::toolkit::Color TimerColorFor(float v) const;

private:
  bool _menuOpen = false;
};
