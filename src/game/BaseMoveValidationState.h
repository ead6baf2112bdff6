#pragma once
// The host's verdict on a move. The card game's subclass is MavoMoveValidationState.
#include <string>

class BaseMoveValidationState {
public:
  bool IsValid = false;
  bool IsRackOnlyMove = false;
  bool IsTurnEndingMove = false;
  std::string DebugError;  // English reason for a refusal; logged, never shown

  virtual ~BaseMoveValidationState() = default;
  virtual std::string ToString() const;
};
