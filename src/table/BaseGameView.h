#pragma once
// The base of the in-game views (the 2D layer and the 3D card table): keeps the last game state it was
// given, lays itself out from each new state through a routine the player client starts, and reports the
// local player's moves through EMoveMade.
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "session/ports/IBaseGameView.h"

class BaseGameView : public platform::Component, public virtual IBaseGameView {
public:
  // Shows the view, then resets it.
  virtual void Activate();
  virtual void Deactivate();
  // Forgets the last known state.
  virtual void Reset();
  void SetLastKnownGameData(std::shared_ptr<const BaseGameData> currentGameData,
                            const std::string& currentPlayerID) override;
  // Raises EMoveMade with the move.
  virtual void FireMoveMadeEvent(const BaseMovesData& movesData);

  const std::shared_ptr<const BaseGameData>& LastKnownGameData() const { return _lastKnownGameData; }
  const std::string& LastKnownPlayerID() const { return _lastKnownPlayerID; }

protected:
  // Shows or hides what the view draws; the base shows or hides the view's scene object.
  virtual void SetViewVisible(bool visible);

  std::shared_ptr<const BaseGameData> _lastKnownGameData;
  std::string _lastKnownPlayerID;
};
