/*
 * Finishes the arranging routine at once, so a caller awaiting it is not held up, and reports true
 * from the pre-game step only for single-player games.
 */
#include "core/flow/NullGameView2D.h"

platform::Routine NullGameView2D::ArrangeFromGameData(std::shared_ptr<const BaseGameData>, std::shared_ptr<const BaseGameData>,
                                                      std::shared_ptr<const BaseGameDataComparer>, std::string) {
  co_return;
}

bool NullGameView2D::SetPreGameScreen(const BaseGameData& receivedGameData, const BaseGameDataComparer&) {
  return receivedGameData.PlayersType == BaseGameData::GamePlayersType::Single;
}
