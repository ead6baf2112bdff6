/*
 * Reads received text into the card game's move record and adds a deck check to the generic test
 * of a handed-over state.
 */
#include "session/MavoMultiplayerMaster.h"

#include <vector>

#include "game/MavoGameData.h"
#include "game/MavoMovesData.h"
#include "platform/base/Log.h"

std::unique_ptr<BaseMovesData> MavoMultiplayerMaster::GetMovesDataLocal(const std::string& text) const {
  auto moves = std::make_unique<MavoMovesData>();
  // Any parsing exception ends here as a logged warning and a null result, so callers must expect
  // null.
  try {
    moves->OverwriteFromJsonText(text);
  } catch (const std::exception& error) {
    platform::Log::Warning("MavoMultiplayerMaster: unreadable move: ", error.what());
    return nullptr;
  }
  return moves;
}

bool MavoMultiplayerMaster::IsAcceptableHandOverState(const BaseGameData& received, const BaseGameData& room) const {
  if (!BaseMultiplayerMaster::IsAcceptableHandOverState(received, room)) return false;
  const auto* receivedCards = dynamic_cast<const MavoGameData*>(&received);
  const auto* roomCards = dynamic_cast<const MavoGameData*>(&room);
  if (!receivedCards || !roomCards) return false;
  if (receivedCards->Cards.size() != roomCards->Cards.size()) return false;
  std::vector<bool> seen(receivedCards->Cards.size(), false);
  for (const Card& card : receivedCards->Cards) {
    // The negative test comes before the cast, which would turn -1 into a huge index. With equal
    // deck sizes, ids in range and no repeats, every id occurs once: for three cards, 2, 0, 2
    // fails at the second 2.
    if (card.CardID < 0 || static_cast<std::size_t>(card.CardID) >= seen.size() || seen[card.CardID]) return false;
    seen[card.CardID] = true;
  }
  return true;
}
