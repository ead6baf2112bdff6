/*
 * Each record describes itself through a constexpr JsonFields() tuple that pairs a JSON name with
 * a member pointer, so the field list is fixed at compile time. Record joins the tuple of its base
 * to its own and holds Inner both as a single object and as list elements.
 */
#pragma once
// Small records that use every kind of field the binder supports.
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/json/JsonRecord.h"

namespace json_test {

enum class Kind : std::int32_t { First = 0, Second = 1, Third = 2 };
// The fixed underlying type lets any 32-bit number be cast to Kind, so a range test is needed: -1
// and 3 fail it. It relies on the enumerators having no gaps and on Third staying the last.
constexpr bool JsonEnumIsMember(Kind kind) { return kind >= Kind::First && kind <= Kind::Third; }

struct Inner {
  std::int32_t X = 0;
  std::string Y;
  static constexpr auto JsonFields() {
    return std::make_tuple(platform::JsonField("X", &Inner::X), platform::JsonField("Y", &Inner::Y));
  }
};

struct BaseRecord {
  bool Flag = false;
  Kind Sort = Kind::First;
  static constexpr auto JsonFields() {
    return std::make_tuple(platform::JsonField("Flag", &BaseRecord::Flag), platform::JsonField("Sort", &BaseRecord::Sort));
  }
};

struct Record : BaseRecord {
  std::int32_t Count = 0;
  std::int64_t Big = 0;
  float Ratio = 0;
  double Time = 0;
  std::string Text;
  std::optional<std::string> MaybeText;
  std::vector<std::int32_t> Numbers;
  std::optional<std::vector<std::string>> MaybeList;
  Inner Nested;
  std::vector<Inner> Items;

  static constexpr auto JsonFields() {
    using platform::JsonField;
    using R = Record;
    // Pointers to members of BaseRecord also apply to a Record, so the inherited Flag and Sort
    // come first without being listed again.
    return std::tuple_cat(BaseRecord::JsonFields(),
                          std::make_tuple(JsonField("Count", &R::Count), JsonField("Big", &R::Big), JsonField("Ratio", &R::Ratio),
                                          JsonField("Time", &R::Time), JsonField("Text", &R::Text),
                                          JsonField("MaybeText", &R::MaybeText), JsonField("Numbers", &R::Numbers),
                                          JsonField("MaybeList", &R::MaybeList), JsonField("Nested", &R::Nested),
                                          JsonField("Items", &R::Items)));
  }
};

}  // namespace json_test
