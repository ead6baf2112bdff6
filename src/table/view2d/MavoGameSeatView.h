#pragma once
// The card game's on-screen seat: name, level, picture and running total, a turn indicator that takes
// the active look 0.6 s after the turn changes (with the turn sound when the local player's turn
// begins), the skip mark, the chat bubble with text or an emoji, and the muted-chat mark.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/Routine.h"
#include "platform/toolkit/Color.h"
#include "platform/toolkit/Sprite.h"
#include "table/BaseGameSeatView.h"

namespace platform::toolkit {
class Animator;
class Image;
class Label;
class Node;
}  // namespace platform::toolkit
class MavoTutorialMaster;

class MavoGameSeatView : public BaseGameSeatView {
public:
  static constexpr const char* kSetTurnLook = "SetPlayerTurnStateSpriteAndColor";
  static constexpr const char* kEndSkip = "EndSkipTurnAnimation";
  static constexpr double TurnLookDelaySec = 0.6;
  static constexpr double SkipMarkSec = 0.5;

  // Scene settings; every object may be absent.
  MavoTutorialMaster* MavoTutorialMasterRef = nullptr;
  platform::toolkit::Node* SeatObject = nullptr;  // the seat's own object, hidden when empty
  platform::toolkit::Label* ChatBubbleText = nullptr;
  platform::toolkit::Image* EmojiContainer = nullptr;
  platform::toolkit::Animator* ChatBubbleAnimator = nullptr;
  platform::toolkit::Node* ChatDisabledIndicator = nullptr;  // shown while the player is muted
  platform::toolkit::Image* PlayerTurnStateImage = nullptr;
  platform::toolkit::Sprite InactiveTurnSprite{"turn_inactive", "turn_inactive"};
  platform::toolkit::Sprite ActiveTurnSprite{"turn_active", "turn_active"};
  platform::toolkit::Sprite SkipTurnSprite{"turn_skip", "turn_skip"};
  platform::toolkit::Label* PlayerName = nullptr;
  platform::toolkit::Label* PlayerLevel = nullptr;
  platform::toolkit::Image* PlayerImage = nullptr;  // the player's picture, rounded
  platform::toolkit::Node* PlayerImageContainer = nullptr;
  platform::toolkit::Node* PlayerDynamicSizedContainer = nullptr;
  platform::toolkit::Node* PlayerScoreContainer = nullptr;
  platform::toolkit::Label* PlayerScore = nullptr;
  platform::toolkit::Node* PlayerScoreAndNameContainer = nullptr;
  bool ActiveInNonRoundMode = true;
  // Round-over objects.
  platform::toolkit::Node* WinBannerContainer = nullptr;
  platform::toolkit::Node* LosePointsBubble = nullptr;  // the bubble's object
  platform::toolkit::Animator* LosePointsBubbleAnimator = nullptr;  // trigger "close"
  platform::toolkit::Label* LosePointsText = nullptr;
  platform::toolkit::Node* ScoreToCenterParticleSystemContainer = nullptr;
  float ScoreToCenterParticleLifetime = 0.5f;  // the longest start lifetime of the effect's particles

  bool Fill(const BaseGameClient* client, bool allowInactivePlayers, bool isMaster, bool checkForCensoredWords,
            float turnTimeSec) override;
  void FillWithEmptyPlayer() override;
  void SetTurnState(bool isMyTurn, bool isPlayer) override;
  void SetPlayerTurnStateSpriteAndColor();
  void SkipTurnAnimation();
  void EndSkipTurnAnimation();
  // Sets the shown score, or counts it up from fromScore over duration after delay. While a count-up runs,
  // a call with score = fromScore leaves it alone.
  void SetPlayerScore(std::int32_t score, std::int32_t fromScore, bool hardSet, float duration, float delay);
  // In multiplayer mode the picture is loaded through the picture loader; otherwise it is hidden and
  // nothing is loaded.
  void SetMultiplayerModeAndImage(bool isMultiplayerMode, const std::string& playerImageURL);
  void SetInactiveTurnColor(const platform::toolkit::Color& color);
  void SetRoundMode(bool isRoundEnabled);
  void ShowChatBubble(const std::string& message, const std::string& emoji) override;
  void SetMute(bool isMuted) override;

  // A game without rounds: the points at once, the bubble after delay, closing 2 s later.
  void ShowScoreBubble(std::int32_t totalPoints, float delay);
  // A game with rounds; both routines run on the caller's component and wait on the game clock.
  platform::Routine FillScoreBubble(std::int32_t totalPoints, float duration, float delay);
  platform::Routine EmptyScoreBubbleIntoCenter(std::int32_t totalPoints, float duration, float delay);
  void DeactivateParticleSystem();
  void ResetAllAnimationObjects();

  std::int32_t PlayerScoreProp() const { return _playerScore; }
  void SetPlayerScoreProp(std::int32_t value);
  bool ScoreTweenRunning() const { return _scoreTweenRunning; }

protected:
  void OnDestroy() override;

private:
  void CancelScoreTween();

  platform::toolkit::Color _inactiveTurnColor{1, 1, 1, 1};
  std::int32_t _playerScore = 0;
  bool _scoreTweenRunning = false;
  int _scoreTweenID = -1;
  platform::toolkit::Sprite _pendingSprite;
  platform::toolkit::Color _pendingColor{1, 1, 1, 1};
  bool _shouldPlayTurnSwitchSound = false;
};
