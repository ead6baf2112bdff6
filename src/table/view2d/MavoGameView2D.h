#pragma once
// The card game's 2D layer over the table: the turn timer text with its colours and glow, the direction
// arrows, the skip mark, the end-turn button, the take-a-card hint, the round counter, the illegal-move
// mark, the texts and buttons of the in-game screens, and the in-game menu with its sound switch.
#include <cstdint>
#include <memory>
#include <optional>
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
namespace InfrMultiplayer {
class BaseMultiplayerMaster;
}
class ButtonUtil;
class EllipsisAnimation;
class MavoGameData;
class MavoGameOverPopupView;
class MavoHighScorePopupView;
class MavoWinLosePopupView;
class ParticleSystemWithTarget;
class StarParticlesView;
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

  // The game-over screen's reveal delay (seconds) at the end of a game without rounds.
  float GameOverPopupDelay = 0;

  // The round-over sequence and its results.
  static constexpr const char* kUpdateTimeLeft = "UpdateTimeLeft";
  static constexpr const char* kDeactivateParticleSystem = "DeactivateParticleSystem";
  static constexpr const char* kPlayGameOverSound = "PlayGameOverSound";
  static constexpr const char* kFinishWinAnimations = "FinishTutorialStepWaitForEndOfWinAnimations";
  static constexpr float PointsGatheringSec = 0.5f;      // the lost points gather in the centre
  static constexpr float RoundsGameOverPopupDelay = 6.55f;  // the round-over screen of a game with rounds
  InfrMultiplayer::BaseMultiplayerMaster* MultiplayerMasterRef = nullptr;
  MavoWinLosePopupView* MavoWinLosePopupViewRef = nullptr;
  MavoHighScorePopupView* MavoHighScorePopupViewRef = nullptr;
  MavoGameOverPopupView* MavoGameOverPopupViewRef = nullptr;
  StarParticlesView* StarParticlesViewRef = nullptr;
  platform::toolkit::Node* RoundOverScoreContainer = nullptr;
  platform::toolkit::Label* RoundOverScoreText = nullptr;
  ParticleSystemWithTarget* RoundOverScoreToWinnerParticleSystem = nullptr;
  float RoundOverScoreToWinnerParticleLifetime = 0.5f;  // the longest start lifetime of its particles
  float RoundOverInitialDelay = 0.5f;
  platform::toolkit::Node* RoundOverTitleText = nullptr;
  platform::toolkit::Node* GameOverTitleText = nullptr;
  platform::toolkit::Node* AITournamentOverTitleText = nullptr;
  TranslateText* RoundNumberText = nullptr;
  platform::toolkit::Node* BottomButtonsContainerWithRematch = nullptr;
  platform::toolkit::Node* BottomButtonsContainerWithoutRematch = nullptr;
  ButtonUtil* BottomButtonsWithoutRematchPlayAgainButton = nullptr;
  ButtonUtil* BottomButtonsWithRematchRematchButton = nullptr;
  platform::toolkit::Node* NextRoundButton = nullptr;
  platform::toolkit::Node* BackToMenuButton = nullptr;
  TranslateText* NextRoundTranslateText = nullptr;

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

  // Round over (a round's or the game's end).
  void SetRoundOver(const BaseGameData& gameData, const BaseGameDataComparer& gameDataComparer,
                    const std::string& playerID, const PlayerData* player, bool flag,
                    const std::optional<std::vector<std::string>>& competitionListing) override;
  void SetRoundOverControls(const BaseGameData& previousGameData, const BaseGameData& currentGameData,
                            const BaseGameDataComparer& gameDataComparer, const std::string& playerID,
                            const PlayerData* playerData, bool flag) override;
  // The logical seat of the round's winner. Reorders the state's client list; an empty score sheet
  // counts as a round of 0 points.
  static std::int32_t GetRoundWinnerLogicSeat(BaseGameData& gameData, const std::string& playerID);
  // The points of the cards the state lists in that client's hand.
  static std::int32_t HandPoints(const MavoGameData& gameData, const std::string& clientID);
  platform::Routine SetRoundOverTournament(std::shared_ptr<MavoGameData> gameData, std::string playerID,
                                           std::int32_t roundWinnerLogicSeat, bool isNewHighScore);
  void SetRoundOverNonTournament(std::shared_ptr<MavoGameData> gameData, const std::string& playerID,
                                 std::int32_t roundWinnerLogicSeat);
  void UpdateTimeLeft();
  void PlayGameOverSound();
  void DeactivateParticleSystem();
  std::int32_t RoundOverScore() const { return _roundOverScore; }
  void SetRoundOverScore(std::int32_t value);
  std::int32_t TimeUntilNextRound() const { return _timeUntilNextRound; }
  void SetTimeUntilNextRound(std::int32_t value);
  // The reveal delay of the game-over screen: the scene's until a round over sets it.
  float CurrentGameOverPopupDelay() const { return _gameOverPopupDelay.value_or(GameOverPopupDelay); }
  float GameOverPlaySoundDelay() const { return _gameOverPlaySoundDelay; }
  bool IsWinRoundPopup() const { return _isWinRoundPopup; }
  bool IsWinTournamentPopup() const { return _isWinTournamentPopup; }

  // The timer text's colour for v seconds left.
  platform::toolkit::Color TimerColorFor(float v) const;

private:
  std::string WinnerName(const BaseGameData& gameData, const BaseGameClient* winner, const std::string& playerID) const;
  void HideStars();

  bool _menuOpen = false;
  std::int32_t _roundOverScore = 0;
  std::int32_t _timeUntilNextRound = 0;
  std::optional<float> _gameOverPopupDelay;
  // Set to 1 s by the first game without rounds of the run and never reset: the win or lose sound of
  // later games with rounds then also waits 1 s.
  float _gameOverPlaySoundDelay = 0;
  bool _isWinRoundPopup = false;
  bool _isWinTournamentPopup = false;
};
