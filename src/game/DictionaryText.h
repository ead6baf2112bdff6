#pragma once
// Text forms of values in the short-key dictionary form and in log lines, in the invariant culture
// whatever the process locale: integers in decimal, truth values "True"/"False", floats in their shortest
// round-trip digits with "." ("1234.5", "0", "1E+20"), enumerations by member name, texts as they are.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "game/RecordEnums.h"
#include "platform/json/JsonNumberText.h"

namespace dictionary_text {

inline void Append(std::string& out, std::string_view text) { out += text; }
inline void Append(std::string& out, const char* text) { out += text; }
inline void Append(std::string& out, const std::string& text) { out += text; }
inline void Append(std::string& out, const std::optional<std::string>& text) {  // log lines: none is empty
  if (text) out += *text;
}
inline void Append(std::string& out, bool value) { out += value ? "True" : "False"; }
inline void Append(std::string& out, double value) { platform::AppendShortestNumber(out, value); }
inline void Append(std::string& out, float value) { platform::AppendShortestNumber(out, value); }
template <typename T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
void Append(std::string& out, T value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}
template <NamedEnum T> void Append(std::string& out, T value) {
  // EnumToText without its own text: the name, or the number for a value that is no member.
  std::string_view name = EnumToName(value);
  if (!name.empty()) out += name;
  else Append(out, static_cast<long long>(value));
}

template <typename T> std::string ToText(const T& value) {
  std::string out;
  Append(out, value);
  return out;
}

// One text from every argument in turn (log lines and ToString forms).
template <typename... Args> std::string Concat(const Args&... args) {
  std::string out;
  (Append(out, args), ...);
  return out;
}

// Typed reads. True and the value on success; false and an English reason otherwise.
// Integers and floats allow surrounding white space and a leading "+"; truth values are "True" or
// "False" in any letter case; enumeration names are case-sensitive.
bool Parse(std::string_view text, std::int32_t& value, std::string& error);
bool Parse(std::string_view text, double& value, std::string& error);
bool Parse(std::string_view text, float& value, std::string& error);
bool Parse(std::string_view text, bool& value, std::string& error);
inline bool Parse(std::string_view text, std::string& value, std::string&) {
  value.assign(text);
  return true;
}
template <NamedEnum T> bool Parse(std::string_view text, T& value, std::string& error) {
  if (auto member = EnumFromName<T>(text)) {
    value = *member;
    return true;
  }
  error = "Requested value '" + std::string(text) + "' was not found.";
  return false;
}

}  // namespace dictionary_text
