#pragma once
// The card game's comparison flags: which action card was just played and what it does, whether cards were
// taken, whether the local player can play or end the turn, whether a tournament high score was reached.
// The table views read them to choose their animations.
#include <cstdint>
#include <memory>

#include "session/BaseGameDataComparer.h"

class MavoGameData;
class MavoGameDataManipulator;
class MavoGlobalClassFactory;
class ISeatNumberConverter;

class MavoGameDataComparer : public BaseGameDataComparer {
public:
  // What the card game's part reads besides the two states.
  struct MavoContext {
    const MavoGameDataManipulator* Rules = nullptr;  // none: a default rules engine (it keeps no state)
    const ISeatNumberConverter* SeatConverter = nullptr;  // none: SkippedTurnVisualSeat stays -1
    std::int32_t StoredTournamentHighScore = 0;          // MavoAITournamentHighscore
    std::int32_t AvailableSeats = 4;                     // the settings' seat count, for the skip search
  };

  bool IsSwitchDirection = false;
  bool IsSkipTurn = false;
  std::int32_t SkippedTurnVisualSeat = -1;
  std::int32_t SkippedTurnLogicSeat = -1;
  bool IsSwitchColorActivated = false;
  bool IsSuperMavoActivated = false;
  bool IsLastCardForPreviousPlayer = false;
  bool IsTwoPlusActivated = false;
  bool IsTwoCardsTaken = false;
  bool IsKingActivated = false;
  bool GotValidCardsToPlay = false;
  bool CardWasTakenFromStack = false;
  bool ColorChangerWaitingForSelection = false;
  bool ShouldRunCardPlacedAnimation = false;
  bool CardWasAddedThisTurn = false;
  bool EndTurnButtonShoudAppear = false;
  bool IsNewHighScore = false;

  void Reset() override;
  std::shared_ptr<BaseGameDataComparer> Clone() const override;

  // The card game's flags; runs after the generic CompareGameDatas on the same pair.
  void CompareMavoGameDatas(const MavoGameData& previous, const MavoGameData& received, const Context& context,
                            const MavoContext& mavoContext);

  // Makes the class factory create this comparer (the factory lives below the session library). Called once
  // by the start-up after the factory is made.
  static void RegisterWith(MavoGlobalClassFactory& factory);
};
