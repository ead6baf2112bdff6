#pragma once
// Reading the backend's JSON replies (and the stored player record) into plain records.
//
// A record lists its members once with platform::JsonField (JsonRecord.h); ReadRecord follows that list:
// - a key that is absent, or null, leaves the field at its value (the record's default);
// - unknown keys are skipped;
// - a value of another kind than the field's throws ReplyFormatError naming the key ("GoldCoins: expected
//   an integer"), so the whole reply counts as unreadable;
// - 32-bit integers accept whole numbers in range, also written with a fraction of zero (servers send
//   request numbers as floating point); floats accept any number in range;
// - std::optional<Record> is an embedded document that counts as absent when missing, null, or without
//   a non-empty objectId (see KeepEmbeddedDocument).
// ParseObject refuses text that is not one JSON object, or is nested deeper than the project's JSON
// reader allows, so hostile replies cannot exhaust the stack.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/json/Json.h"
#include "platform/json/JsonRecord.h"

class ReplyFormatError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

namespace BackendJson {

// One JSON object from text; throws ReplyFormatError otherwise.
platform::Json ParseObject(std::string_view text);

// Whether an embedded document read from a reply is present: records with an objectId field count as
// absent when it is empty; other records always count as present.
template <typename R> bool KeepEmbeddedDocument(const R& record) {
  if constexpr (requires { record.objectId; }) {
    return !record.objectId.empty();
  } else {
    return true;
  }
}

namespace detail {
template <typename T> inline constexpr bool IsOptional = false;
template <typename T> inline constexpr bool IsOptional<std::optional<T>> = true;
template <typename T> inline constexpr bool IsVector = false;
template <typename T, typename A> inline constexpr bool IsVector<std::vector<T, A>> = true;
template <typename T> inline constexpr bool Unsupported = false;

[[noreturn]] void Fail(std::string_view key, std::string_view what);
}  // namespace detail

template <typename T> void ReadValue(const platform::Json& value, std::string_view key, T& out);

// Reads the listed fields (a tuple of platform::JsonField) of record from a JSON object.
template <typename R, typename Fields> void ReadFields(const platform::Json& object, R& record, const Fields& fields) {
  if (!object.is_object()) detail::Fail("", "expected an object");
  std::apply(
      [&](const auto&... field) {
        (
            [&] {
              const auto found = object.find(std::string(field.Name));
              if (found != object.end()) ReadValue(*found, field.Name, record.*(field.Member));
            }(),
            ...);
      },
      fields);
}

template <platform::JsonRecordType R> void ReadRecord(const platform::Json& object, R& record) {
  ReadFields(object, record, R::JsonFields());
}

template <typename T> void ReadValue(const platform::Json& value, std::string_view key, T& out) {
  using namespace detail;
  if (value.is_null()) return;  // null reads as the field's default
  if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_boolean()) Fail(key, "expected true or false");
    out = value.get<bool>();
  } else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t>) {
    if (value.is_number_integer()) {
      if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) Fail(key, "integer out of range");
        out = static_cast<T>(number);
      } else {
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<T>::min() || number > std::numeric_limits<T>::max()) Fail(key, "integer out of range");
        out = static_cast<T>(number);
      }
    } else if (value.is_number_float()) {
      const double number = value.get<double>();
      // The bounds are exact powers of two, so the comparison is exact for both widths.
      if (!(number == std::floor(number)) || number < -std::ldexp(1.0, std::numeric_limits<T>::digits) ||
          number >= std::ldexp(1.0, std::numeric_limits<T>::digits))
        Fail(key, "expected a whole number in range");
      out = static_cast<T>(number);
    } else {
      Fail(key, "expected an integer");
    }
  } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
    if (!value.is_number()) Fail(key, "expected a number");
    const double number = value.get<double>();
    if (std::is_same_v<T, float> && std::fabs(number) > std::numeric_limits<float>::max()) Fail(key, "number out of range");
    out = static_cast<T>(number);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!value.is_string()) Fail(key, "expected a text");
    out = value.get<std::string>();
  } else if constexpr (IsOptional<T>) {
    typename T::value_type inner{};
    ReadValue(value, key, inner);
    if (KeepEmbeddedDocument(inner)) {
      out = std::move(inner);
    } else {
      out.reset();
    }
  } else if constexpr (IsVector<T>) {
    if (!value.is_array()) Fail(key, "expected a list");
    T elements;
    elements.reserve(value.size());
    for (const auto& element : value) {
      typename T::value_type item{};
      ReadValue(element, key, item);
      elements.push_back(std::move(item));
    }
    out = std::move(elements);
  } else if constexpr (platform::JsonRecordType<T>) {
    if (!value.is_object()) Fail(key, "expected an object");
    ReadRecord(value, out);
  } else {
    static_assert(Unsupported<T>, "no JSON reading for this field type");
  }
}

// The record read from reply text; throws ReplyFormatError.
template <platform::JsonRecordType R> R ReadReply(std::string_view text) {
  R record{};
  ReadRecord(ParseObject(text), record);
  return record;
}

// As ReadReply, but none (and the reason in error, when given) instead of throwing.
template <platform::JsonRecordType R> std::optional<R> TryReadReply(std::string_view text, std::string* error = nullptr) {
  try {
    return ReadReply<R>(text);
  } catch (const ReplyFormatError& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

}  // namespace BackendJson
