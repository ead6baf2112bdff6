#pragma once
// What the player client needs of the 2D game view and of the 3D card table: they raise the player's
// moves and animate from one game state to the next. The table layer's BaseGameView implements it; the
// base is virtual, so a view that implements a more specific view interface as well holds one event.
#include <memory>
#include <string>

#include "core/Event.h"
#include "platform/engine/Routine.h"

class BaseGameData;
class BaseGameDataComparer;
class BaseMovesData;

class IBaseGameView {
public:
  // A card, a colour, take cards, end turn, or a move of kind AI; MoveMakingSeat -1 is the local player.
  Event<const BaseMovesData&> EMoveMade;

  virtual ~IBaseGameView() = default;

  virtual void SetLastKnownGameData(std::shared_ptr<const BaseGameData> currentGameData,
                                    const std::string& currentPlayerID) = 0;
  // Animates from previous to current over the following frames; started by the player client on its own
  // component, never awaited. The comparer is a snapshot of the flags of this pair of states.
  virtual platform::Routine ArrangeFromGameData(std::shared_ptr<const BaseGameData> previousGameData,
                                                std::shared_ptr<const BaseGameData> currentGameData,
                                                std::shared_ptr<const BaseGameDataComparer> gameDataComparer,
                                                std::string playerID) = 0;
};
