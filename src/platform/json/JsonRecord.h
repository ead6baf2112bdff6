#pragma once
// Record binding: the object-to-JSON form of plain records.
//
// A record lists its members once, in declaration order, base-class members first:
//
//   struct Move {
//     int Seat = -1;
//     static constexpr auto JsonFields() {
//       return std::tuple_cat(Base::JsonFields(), std::make_tuple(platform::JsonField("Seat", &Move::Seat)));
//     }
//   };
//
// Writing gives one JSON object with one member per listed field, named as the field, in list order.
// Values: truth values as true/false, enumerations as their numbers, 32- and 64-bit integers, floats and
// doubles in their shortest round-trip digits, texts as strings (an absent optional text as null, so that
// it stays apart from the empty text), vectors as arrays (an absent optional vector as []), nested records
// as nested objects.
//
// Reading overwrites the fields whose members are present and leaves every other field as it was;
// unknown members are skipped. A null reads as none into an optional field and as the empty list into a
// vector (other writers put null where a list is empty). A member of the wrong type, a number out of the field's range, an
// enumeration number that names no member (when the enumeration offers JsonEnumIsMember, found by
// argument-dependent lookup) or malformed text throws JsonReadError. Fields read before the failure keep
// their new values; the failing field keeps its old one (an array is assigned only once complete).
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/json/JsonReader.h"
#include "platform/json/JsonWriter.h"

namespace platform {

// Field names are written as they are: plain names that need no escaping.
template <typename Record, typename T> struct JsonFieldRef {
  std::string_view Name;
  T Record::*Member;
};

template <typename Record, typename T>
constexpr JsonFieldRef<Record, T> JsonField(std::string_view name, T Record::*member) {
  return {name, member};
}

template <typename T>
concept JsonRecordType = requires { std::tuple_size<decltype(T::JsonFields())>::value; };

namespace json_detail {

template <typename T> inline constexpr bool IsOptional = false;
template <typename T> inline constexpr bool IsOptional<std::optional<T>> = true;
template <typename T> inline constexpr bool IsVector = false;
template <typename T, typename A> inline constexpr bool IsVector<std::vector<T, A>> = true;
template <typename T> inline constexpr bool Unsupported = false;

}  // namespace json_detail

template <typename T> void WriteJsonValue(JsonWriter& writer, const T& value);
template <typename T> void ReadJsonValue(JsonReader& reader, T& value);

template <JsonRecordType R> void WriteJsonRecord(JsonWriter& writer, const R& record) {
  writer.BeginObject();
  std::apply([&](const auto&... field) { ((writer.PlainKey(field.Name), WriteJsonValue(writer, record.*(field.Member))), ...); },
             R::JsonFields());
  writer.EndObject();
}

template <JsonRecordType R> void ReadJsonRecord(JsonReader& reader, R& record) {
  reader.BeginObject();
  std::string key;
  while (reader.NextMember(key)) {
    bool known = std::apply(
        [&](const auto&... field) {
          return ((field.Name == key ? (ReadJsonValue(reader, record.*(field.Member)), true) : false) || ...);
        },
        R::JsonFields());
    if (!known) reader.SkipValue();
  }
}

template <typename T> void WriteJsonValue(JsonWriter& writer, const T& value) {
  using namespace json_detail;
  if constexpr (std::is_same_v<T, bool>) {
    writer.Bool(value);
  } else if constexpr (std::is_enum_v<T>) {
    writer.Int(static_cast<std::int64_t>(value));
  } else if constexpr (std::is_integral_v<T>) {
    writer.Int(static_cast<std::int64_t>(value));
  } else if constexpr (std::is_same_v<T, float>) {
    writer.Float(value);
  } else if constexpr (std::is_same_v<T, double>) {
    writer.Double(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    writer.String(value);
  } else if constexpr (IsOptional<T>) {
    using Inner = typename T::value_type;
    if (value) {
      WriteJsonValue(writer, *value);
    } else if constexpr (std::is_same_v<Inner, std::string>) {
      writer.Null();
    } else if constexpr (IsVector<Inner>) {
      writer.BeginArray();
      writer.EndArray();
    } else {
      static_assert(Unsupported<T>, "only optional texts and optional vectors have a JSON form for none");
    }
  } else if constexpr (IsVector<T>) {
    writer.BeginArray();
    for (const auto& element : value) WriteJsonValue(writer, element);
    writer.EndArray();
  } else if constexpr (JsonRecordType<T>) {
    WriteJsonRecord(writer, value);
  } else {
    static_assert(Unsupported<T>, "no JSON form for this field type");
  }
}

template <typename T> void ReadJsonValue(JsonReader& reader, T& value) {
  using namespace json_detail;
  if constexpr (std::is_same_v<T, bool>) {
    value = reader.ReadBool();
  } else if constexpr (std::is_enum_v<T>) {
    using Underlying = std::underlying_type_t<T>;
    std::int64_t number = reader.ReadInteger();
    if (number < std::numeric_limits<Underlying>::min() || number > std::numeric_limits<Underlying>::max())
      reader.Fail("enumeration value out of range");
    T candidate = static_cast<T>(number);
    if constexpr (requires { JsonEnumIsMember(candidate); }) {
      if (!JsonEnumIsMember(candidate)) reader.Fail("enumeration value names no member");
    }
    value = candidate;
  } else if constexpr (std::is_integral_v<T>) {
    std::int64_t number = reader.ReadInteger();
    if (number < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        (number > 0 && static_cast<std::uint64_t>(number) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
      reader.Fail("integer out of range");
    value = static_cast<T>(number);
  } else if constexpr (std::is_same_v<T, float>) {
    double number = reader.ReadNumber();
    if (number > std::numeric_limits<float>::max() || number < -std::numeric_limits<float>::max())
      reader.Fail("number out of range");
    value = static_cast<float>(number);
  } else if constexpr (std::is_same_v<T, double>) {
    value = reader.ReadNumber();
  } else if constexpr (std::is_same_v<T, std::string>) {
    std::string text;
    reader.ReadString(text);
    value = std::move(text);
  } else if constexpr (IsOptional<T>) {
    if (reader.Peek() == JsonKind::Null) {
      reader.ReadNull();
      value.reset();
      return;
    }
    typename T::value_type inner{};
    ReadJsonValue(reader, inner);
    value = std::move(inner);
  } else if constexpr (IsVector<T>) {
    T elements;
    if (reader.Peek() == JsonKind::Null) {
      reader.ReadNull();
      value = std::move(elements);
      return;
    }
    reader.BeginArray();
    while (reader.NextElement()) {
      typename T::value_type element{};
      ReadJsonValue(reader, element);
      elements.push_back(std::move(element));
    }
    value = std::move(elements);
  } else if constexpr (JsonRecordType<T>) {
    ReadJsonRecord(reader, value);
  } else {
    static_assert(Unsupported<T>, "no JSON form for this field type");
  }
}

// The record's JSON text; reserveBytes avoids regrowing the text for large records.
template <JsonRecordType R> std::string ToJsonText(const R& record, std::size_t reserveBytes = 256) {
  std::string text;
  text.reserve(reserveBytes);
  JsonWriter writer(text);
  WriteJsonRecord(writer, record);
  return text;
}

// Overwrites the record's fields from text (see the top of this file); throws JsonReadError.
template <JsonRecordType R> void OverwriteFromJsonText(std::string_view text, R& record) {
  JsonReader reader(text);
  ReadJsonRecord(reader, record);
  reader.ExpectEnd();
}

}  // namespace platform
