#pragma once
// One card of the deck: where it lies, how it last moved, and its face (CardValue). Colours are numbers:
// 0 Blue, 1 Green, 2 Red, 3 Yellow (the letters of Card::colors), -1 none.
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "game/ISerializableToDict.h"
#include "game/MavoRulesSet.h"
#include "game/RecordEnums.h"
#include "platform/json/JsonRecord.h"

class Card : public ISerializableToDict {
public:
  enum class CardLocation : std::int32_t { Stack = 0, Player = 1, Board = 2 };
  enum class MovmentType : std::int32_t { Hardset = 0, Deal = 1, Auto = 2 };  // read by the table animation

  struct CardValue {
    enum class SpecialCardTypes : std::int32_t { None = 0, TwoPlus = 1, Stop = 2, Plus = 3, Mavo = 4, SwitchDirection = 5 };
    // ColorSelectionMade is no card of the deck: it stands for the colour choice a move carries.
    enum class JokerCardTypes : std::int32_t { None = 0, SwitchColor = 1, SuperMavo = 2, King = 3, ColorSelectionMade = 4 };

    std::int32_t Color = 0;
    std::int32_t NumericValue = 0;  // index 0 to 12 within a colour (face NumericValue + 1); -1 for jokers
    SpecialCardTypes SpecialMeaning = SpecialCardTypes::None;
    JokerCardTypes JokerMeaning = JokerCardTypes::None;

    // Jokers compare by joker kind only; number cards by number and colour; action cards by kind and colour.
    bool Equals(const CardValue& other) const;

    static constexpr auto JsonFields() {
      using platform::JsonField;
      return std::make_tuple(JsonField("Color", &CardValue::Color), JsonField("NumericValue", &CardValue::NumericValue),
                             JsonField("SpecialMeaning", &CardValue::SpecialMeaning),
                             JsonField("JokerMeaning", &CardValue::JokerMeaning));
    }
  };

  static constexpr std::string_view colors = "BGRY";

  std::string OwnerPlayerID;  // the holder's in-game id when Location is Player; the empty text is none
  std::int32_t CardID = 0;    // 0 to deck size - 1; fixes the face
  CardLocation Location = CardLocation::Stack;
  CardLocation LocationAtStart = CardLocation::Stack;  // where it lay when the current turn began
  MovmentType MoveType = MovmentType::Hardset;
  std::int32_t PositionInSeq = 0;  // ordinal within its pile or hand; the board is ordered by it
  CardValue Value;

  // Sets CardID and the face that the id has in the preset.
  void SetID(std::int32_t id, const MavoRulesSet& rules);
  // The face of a card id; an id at or above the deck size gives a value of no kind (colour and number -1).
  static CardValue CardValFromID(std::int32_t id, const MavoRulesSet& rules);
  int PointsVal() const;  // points when left in a hand: joker 20, Mavo 15, other action 10, number its face
  Card Clone() const { return *this; }
  bool Equals(const Card& other) const { return Value.Equals(other.Value); }  // the id is not compared
  std::string ToString() const;  // "King", "TwoPlus R", "5 B"

  // The card's group: "o" owner, "c" id, "l" "Location,LocationAtStart,PositionInSeq,MoveType".
  void Serialize(SerializedDictionary& dictionary) const override;
  // False when the group has no "c". GameDataError for a "c" that is no integer and a missing, short or
  // unknown "l". The face is not read: the caller sets it from the id (SetID).
  bool Deserialize(const SerializedDictionary& dictionary) override;

  static constexpr auto JsonFields() {
    using platform::JsonField;
    return std::make_tuple(JsonField("OwnerPlayerID", &Card::OwnerPlayerID), JsonField("CardID", &Card::CardID),
                           JsonField("Location", &Card::Location), JsonField("LocationAtStart", &Card::LocationAtStart),
                           JsonField("MoveType", &Card::MoveType), JsonField("PositionInSeq", &Card::PositionInSeq),
                           JsonField("Value", &Card::Value));
  }
};

template <> struct EnumNames<Card::CardLocation> {
  using E = Card::CardLocation;
  static constexpr EnumMember<E> Members[] = {{E::Stack, "Stack"}, {E::Player, "Player"}, {E::Board, "Board"}};
};
template <> struct EnumNames<Card::MovmentType> {
  using E = Card::MovmentType;
  static constexpr EnumMember<E> Members[] = {{E::Hardset, "Hardset"}, {E::Deal, "Deal"}, {E::Auto, "Auto"}};
};
template <> struct EnumNames<Card::CardValue::SpecialCardTypes> {
  using E = Card::CardValue::SpecialCardTypes;
  static constexpr EnumMember<E> Members[] = {{E::None, "None"},   {E::TwoPlus, "TwoPlus"}, {E::Stop, "Stop"},
                                              {E::Plus, "Plus"},   {E::Mavo, "Mavo"},       {E::SwitchDirection, "SwitchDirection"}};
};
template <> struct EnumNames<Card::CardValue::JokerCardTypes> {
  using E = Card::CardValue::JokerCardTypes;
  static constexpr EnumMember<E> Members[] = {{E::None, "None"},
                                              {E::SwitchColor, "SwitchColor"},
                                              {E::SuperMavo, "SuperMavo"},
                                              {E::King, "King"},
                                              {E::ColorSelectionMade, "ColorSelectionMade"}};
};
