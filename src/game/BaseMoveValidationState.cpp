/*
 * Renders a verdict as labelled, comma-separated text; the DebugError label stays even when its
 * text is empty.
 */
#include "game/BaseMoveValidationState.h"

#include "game/DictionaryText.h"

std::string BaseMoveValidationState::ToString() const {
  return dictionary_text::Concat("IsValid: ", IsValid, ", IsRackOnlyMove: ", IsRackOnlyMove,
                                 ", IsTurnEndingMove: ", IsTurnEndingMove, ", DebugError: ", DebugError);
}
