#pragma once
// A move of the card game: the card played (TakeCardID) or the colour chosen (SelectedColor), -1 for none.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

#include "game/BaseMovesData.h"

class MavoMovesData : public BaseMovesData {
public:
  std::int32_t TakeCardID = -1;
  std::int32_t SelectedColor = -1;

  std::string ToString() const;  // "TypeOfMove:PlayerAction, MoveMakingSeat: 2, TakeCardID: 17, SelectedColor: -1"
  std::unique_ptr<BaseMovesData> Clone() const override;

  // {"TypeOfMove":0,"MoveMakingSeat":2,"TakeCardID":17,"SelectedColor":-1}
  std::string ToJsonText() const override;
  void OverwriteFromJsonText(std::string_view text) override;

  static constexpr auto JsonFields() {
    using platform::JsonField;
    return std::tuple_cat(BaseMovesData::JsonFields(),
                          std::make_tuple(JsonField("TakeCardID", &MavoMovesData::TakeCardID),
                                          JsonField("SelectedColor", &MavoMovesData::SelectedColor)));
  }
};
