#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/prefs/PreferenceStore.h"

// File format (one JSON object, keys sorted):
//   {"format": 1, "values": {"SoundsOnKey": {"int": 1}, "TimerOnQuit": {"float": 2.5},
//                            "LastRoom": {"string": "RO_ab12"}}}
// Floats are written as the shortest text that reads back as the same float.

namespace platform {
namespace {

constexpr int kFormat = 1;

// The double whose shortest text is the float's shortest text, so 0.1f is written "0.1".
double ShortestDouble(float value) {
  char text[64];
  auto [end, error] = std::to_chars(text, text + sizeof text - 1, value);
  if (error != std::errc()) return value;
  double shortest = value;
  std::from_chars(text, end, shortest);
  return shortest;
}

std::optional<PreferenceValue> ReadEntry(const nlohmann::json& entry) {
  if (!entry.is_object() || entry.size() != 1) return std::nullopt;
  const std::string kind = entry.begin().key();
  const nlohmann::json& value = entry.begin().value();
  if (kind == "int") {
    if (value.is_number_integer()) {
      const auto number = value.get<std::int64_t>();
      if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max()))
        return std::nullopt;
      if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return std::nullopt;
      return PreferenceValue(static_cast<int>(number));
    }
    return std::nullopt;
  }
  if (kind == "float") {
    if (!value.is_number()) return std::nullopt;
    const double number = value.get<double>();
    // The shortest text of the largest float reads as a double just above it; it still rounds to it.
    if (!std::isfinite(number) || std::fabs(number) > 3.4028235677973366e38) return std::nullopt;
    const float single = static_cast<float>(number);
    if (!std::isfinite(single)) return std::nullopt;
    return PreferenceValue(single);
  }
  if (kind == "string") {
    if (!value.is_string()) return std::nullopt;
    return PreferenceValue(value.get<std::string>());
  }
  return std::nullopt;
}

}  // namespace

std::optional<PreferenceFileParse> ParsePreferenceFile(std::string_view text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<PreferenceFileParse> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  nlohmann::json document = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (document.is_discarded()) return fail("not valid JSON");
  if (!document.is_object()) return fail("not a JSON object");
  auto format = document.find("format");
  if (format == document.end() || !format->is_number_integer() || format->get<std::int64_t>() != kFormat)
    return fail("unknown format version");
  auto values = document.find("values");
  if (values == document.end() || !values->is_object()) return fail("no \"values\" object");
  PreferenceFileParse result;
  for (const auto& [key, entry] : values->items()) {
    std::optional<PreferenceValue> value = ReadEntry(entry);
    if (value)
      result.values.emplace(key, std::move(*value));
    else
      ++result.skipped;
  }
  return result;
}

std::string WritePreferenceFile(const std::map<std::string, PreferenceValue>& values) {
  nlohmann::json entries = nlohmann::json::object();
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value))
      entries[key] = {{"int", *i}};
    else if (const float* f = std::get_if<float>(&value))
      entries[key] = {{"float", ShortestDouble(*f)}};
    else
      entries[key] = {{"string", std::get<std::string>(value)}};
  }
  nlohmann::json document = {{"format", kFormat}, {"values", std::move(entries)}};
  // Invalid UTF-8 in a stored text is replaced rather than failing the whole save.
  return document.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace platform
