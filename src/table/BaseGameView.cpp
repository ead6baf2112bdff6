/*
 * Switches the view's scene object on and off and holds the last game state by shared pointer to
 * const, so the view keeps that state alive until Reset or the next state replaces it.
 */
#include "table/BaseGameView.h"

#include "platform/engine/GameObject.h"

void BaseGameView::Activate() {
  SetViewVisible(true);
  Reset();
}

void BaseGameView::Deactivate() { SetViewVisible(false); }

void BaseGameView::Reset() { _lastKnownGameData.reset(); }

void BaseGameView::SetLastKnownGameData(std::shared_ptr<const BaseGameData> currentGameData,
                                        const std::string& currentPlayerID) {
  _lastKnownGameData = std::move(currentGameData);
  _lastKnownPlayerID = currentPlayerID;
}

void BaseGameView::FireMoveMadeEvent(const BaseMovesData& movesData) { EMoveMade(movesData); }

void BaseGameView::SetViewVisible(bool visible) { Object().SetActive(visible); }
