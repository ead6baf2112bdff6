/*
 * Gives a card-game move its log text, its copy and its JSON form; a new member must be added to
 * ToString, Clone and JsonFields alike.
 */
#include "game/MavoMovesData.h"

#include "game/DictionaryText.h"
#include "game/GameDataError.h"

std::string MavoMovesData::ToString() const {
  return dictionary_text::Concat("TypeOfMove:", TypeOfMove, ", MoveMakingSeat: ", MoveMakingSeat,
                                 ", TakeCardID: ", TakeCardID, ", SelectedColor: ", SelectedColor);
}

std::unique_ptr<BaseMovesData> MavoMovesData::Clone() const {
  auto copy = std::make_unique<MavoMovesData>();
  copy->TypeOfMove = TypeOfMove;
  copy->MoveMakingSeat = MoveMakingSeat;
  copy->TakeCardID = TakeCardID;
  copy->SelectedColor = SelectedColor;
  return copy;
}

std::string MavoMovesData::ToJsonText() const { return platform::ToJsonText(*this); }

void MavoMovesData::OverwriteFromJsonText(std::string_view text) {
  try {
    platform::OverwriteFromJsonText(text, *this);
  } catch (const platform::JsonReadError& error) {
    // Callers see bad JSON as a GameDataError with the reader's message, not as a platform
    // exception.
    throw GameDataError(error.what());
  }
}
