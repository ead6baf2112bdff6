/*
 * Appends the colour selector flag to the text of the generic verdict.
 */
#include "game/MavoMoveValidationState.h"

#include "game/DictionaryText.h"

std::string MavoMoveValidationState::ToString() const {
  return dictionary_text::Concat(BaseMoveValidationState::ToString(), ", ColorSelectionShouldPop: ", ColorSelectionShouldPop);
}
