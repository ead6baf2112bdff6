#pragma once
// The card game's room session: reads a received move as the card game's move record.
#include "session/BaseMultiplayerMaster.h"

class MavoMultiplayerMaster : public InfrMultiplayer::BaseMultiplayerMaster {
protected:
  void IsInvalidReenter() override {}
  std::unique_ptr<BaseMovesData> GetMovesDataLocal(const std::string& text) const override;
  // Also the same deck: every card id of the room's deck exactly once.
  bool IsAcceptableHandOverState(const BaseGameData& received, const BaseGameData& room) const override;
};
