#pragma once
// What the tutorial asks of the card game's host. The host implements it.
class IMavoTutorialHost {
public:
  virtual ~IMavoTutorialHost() = default;

  // Replaces the deck of the game being dealt with the tutorial's fixed order (MavoTutorialDeck).
  virtual void TutorialGameShuffle() = 0;
  // The single-player pause; pausing and resuming restarts the turn timer and the computer turn.
  virtual void SetPauseSingle(bool isPaused) = 0;
};
