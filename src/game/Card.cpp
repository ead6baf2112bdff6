/*
 * Derives a card's face from its id, scores and prints it, and moves the card in and out of its
 * dictionary group. The id is the source of the face: SetID stores it and fills Value through
 * CardValFromID, and the other face methods read Value alone. The dictionary carries the id but no
 * face, so a card that was just deserialized needs SetID before it is compared, scored or printed.
 * Malformed groups leave through FailCardGroup as GameDataError.
 */
#include "game/Card.h"

#include <algorithm>

#include "game/DictionaryText.h"
#include "game/GameDataError.h"
#include "game/SerializerHelper.h"

namespace {

using Special = Card::CardValue::SpecialCardTypes;
using Joker = Card::CardValue::JokerCardTypes;

constexpr std::string_view OWNER_KEY = "o";
constexpr std::string_view CARD_ID_KEY = "c";
constexpr std::string_view LOCATION_KEY = "l";

// The current prefix goes into the message to tell which group was being read.
[[noreturn]] void FailCardGroup(std::string_view what) {
  throw GameDataError(dictionary_text::Concat("card group ", SerializerHelper::CurrentPrefix(), ": ", what));
}

// Parses into a local, so a field is assigned only once its piece has been accepted.
template <typename T> T ParsePiece(std::string_view piece) {
  T value{};
  std::string error;
  if (!dictionary_text::Parse(piece, value, error)) FailCardGroup(dictionary_text::Concat("\"l\" ", error));
  return value;
}

}  // namespace

bool Card::CardValue::Equals(const CardValue& other) const {
  // A joker compared with a coloured card is decided here too: one kind is None and the other is
  // not, so they are unequal.
  if (JokerMeaning != Joker::None || other.JokerMeaning != Joker::None) return JokerMeaning == other.JokerMeaning;
  if (SpecialMeaning == Special::None && other.SpecialMeaning == Special::None)
    return NumericValue == other.NumericValue && Color == other.Color;
  // Also reached when just one side is an action card; the kinds then differ and the result is
  // false.
  return SpecialMeaning == other.SpecialMeaning && Color == other.Color;
}

Card::CardValue Card::CardValFromID(std::int32_t id, const MavoRulesSet& rules) {
  CardValue value;
  const std::int32_t faces = rules.NUM_OF_REPEATING_CARDS_TYPES();
  const std::int32_t series = faces * rules.NUM_OF_REPETITIONS;
  if (id >= 0 && id < series) {
    // Dropping the repetition gives all copies of a face the same value. With 52 faces, 13 numbers
    // and 2 repetitions, id 87 gives k 35, so index 9 and colour 2: a red Plus.
    std::int32_t k = id % faces;
    value.NumericValue = k % rules.NUM_OF_CARD_NUMBERS;
    value.Color = k / rules.NUM_OF_CARD_NUMBERS;
    // The cases are indexes, one below the face number: 1 is face 2 and 12 is face 13. An action
    // card keeps its index in NumericValue, though Equals ignores it.
    switch (value.NumericValue) {
      case 1: value.SpecialMeaning = Special::TwoPlus; break;
      case 9: value.SpecialMeaning = Special::Plus; break;
      case 10: value.SpecialMeaning = Special::Stop; break;
      case 11: value.SpecialMeaning = Special::SwitchDirection; break;
      case 12: value.SpecialMeaning = Special::Mavo; break;
      default: value.SpecialMeaning = Special::None;
    }
    return value;
  }
  // Left at their defaults of 0 and 0, these would read as a blue card with face 1.
  value.Color = -1;
  value.NumericValue = -1;
  // Jokers follow the coloured series in three blocks: colour changers, SuperMavos, then kings up
  // to the deck size. An id of -1 makes j negative and matches no block, just like an id past the
  // deck.
  std::int32_t j = id - series;
  if (j >= 0 && j < rules.NUM_COLORCHANGER_TOTAL) value.JokerMeaning = Joker::SwitchColor;
  else if (j >= rules.NUM_COLORCHANGER_TOTAL && j < rules.NUM_COLORCHANGER_TOTAL + rules.NUM_SUPERMAVO_TOTAL)
    value.JokerMeaning = Joker::SuperMavo;
  else if (j >= rules.NUM_COLORCHANGER_TOTAL + rules.NUM_SUPERMAVO_TOTAL && j < rules.TOTAL_CARDS() - series)
    value.JokerMeaning = Joker::King;
  return value;
}

void Card::SetID(std::int32_t id, const MavoRulesSet& rules) {
  CardID = id;
  Value = CardValFromID(id, rules);
}

int Card::PointsVal() const {
  // Jokers must be tested first: their SpecialMeaning is None and their index -1, so the last line
  // would score them 0.
  if (Value.JokerMeaning != Joker::None) return 20;
  if (Value.SpecialMeaning == Special::Mavo) return 15;
  if (Value.SpecialMeaning != Special::None) return 10;
  return std::min(Value.NumericValue + 1, 10);
}

std::string Card::ToString() const {
  if (Value.JokerMeaning != Joker::None) return std::string(EnumToName(Value.JokerMeaning));
  std::string text = Value.SpecialMeaning != Special::None ? std::string(EnumToName(Value.SpecialMeaning))
                                                           : dictionary_text::ToText(Value.NumericValue + 1);
  text += ' ';
  // The range test guards the index into colors; with a colour of -1 the text ends in the space.
  if (Value.Color >= 0 && Value.Color < static_cast<std::int32_t>(colors.size())) text += colors[static_cast<std::size_t>(Value.Color)];
  return text;
}

void Card::Serialize(SerializedDictionary& dictionary) const {
  using S = SerializerHelper;
  S::SerializeProperty(dictionary, OWNER_KEY, OwnerPlayerID);
  S::SerializeProperty(dictionary, CARD_ID_KEY, CardID);
  // The piece order must match the indexes Deserialize uses. A card dealt from the stack this turn
  // could give "Player,Stack,3,Deal".
  std::string& location = S::ValueText(dictionary, LOCATION_KEY);
  location.reserve(24);
  dictionary_text::Append(location, Location);
  location += ',';
  dictionary_text::Append(location, LocationAtStart);
  location += ',';
  dictionary_text::Append(location, PositionInSeq);
  location += ',';
  dictionary_text::Append(location, MoveType);
}

bool Card::Deserialize(const SerializedDictionary& dictionary) {
  using S = SerializerHelper;
  std::optional<std::string_view> id = S::DeserializeProperty(dictionary, CARD_ID_KEY);
  // The id marks whether the group exists, so an absent card returns before any field changes.
  if (!id) return false;
  std::optional<std::string_view> owner = S::DeserializeProperty(dictionary, OWNER_KEY);
  OwnerPlayerID = owner ? std::string(*owner) : std::string();
  std::string error;
  // From here on a throw leaves the card partly updated, as the owner has already been replaced.
  if (!dictionary_text::Parse(*id, CardID, error)) FailCardGroup(dictionary_text::Concat("\"c\" ", error));

  std::optional<std::string_view> location = S::DeserializeProperty(dictionary, LOCATION_KEY);
  if (!location) FailCardGroup("\"l\" is missing");
  std::string_view pieces[4];
  std::string_view rest = *location;
  for (int k = 0; k < 4; ++k) {
    std::size_t comma = rest.find(',');
    // Only the first three pieces need a comma after them. The fourth runs to the end or to a
    // further comma, and whatever follows that is not read.
    if (comma == std::string_view::npos && k < 3) FailCardGroup("\"l\" has fewer than four pieces");
    pieces[k] = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  Location = ParsePiece<CardLocation>(pieces[0]);
  LocationAtStart = ParsePiece<CardLocation>(pieces[1]);
  PositionInSeq = ParsePiece<std::int32_t>(pieces[2]);
  MoveType = ParsePiece<MovmentType>(pieces[3]);
  return true;
}
