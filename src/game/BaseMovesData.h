#pragma once
// One move that a player sends to the host. The card game's subclass is MavoMovesData (the card played or
// the colour chosen); make moves through the class factory.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "game/RecordEnums.h"
#include "platform/json/JsonRecord.h"

class BaseMovesData {
public:
  enum class MoveType : std::int32_t { PlayerAction = 0, ConfirmMove = 1, UndoMove = 2, PassMove = 3, AI = 4 };

  MoveType TypeOfMove = MoveType::PlayerAction;
  std::int32_t MoveMakingSeat = -1;

  virtual ~BaseMovesData() = default;

  virtual std::unique_ptr<BaseMovesData> Clone() const = 0;

  // The move record JSON: one member per public field. The reader overwrites the members present and throws
  // GameDataError for malformed text; the host gets this text from peers and must catch it.
  virtual std::string ToJsonText() const = 0;
  virtual void OverwriteFromJsonText(std::string_view text) = 0;

  static constexpr auto JsonFields() {
    using platform::JsonField;
    return std::make_tuple(JsonField("TypeOfMove", &BaseMovesData::TypeOfMove),
                           JsonField("MoveMakingSeat", &BaseMovesData::MoveMakingSeat));
  }
};

template <> struct EnumNames<BaseMovesData::MoveType> {
  using E = BaseMovesData::MoveType;
  static constexpr EnumMember<E> Members[] = {{E::PlayerAction, "PlayerAction"},
                                              {E::ConfirmMove, "ConfirmMove"},
                                              {E::UndoMove, "UndoMove"},
                                              {E::PassMove, "PassMove"},
                                              {E::AI, "AI"}};
};
