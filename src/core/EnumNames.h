#pragma once
// Member names of enumerations, for the places that store or show an enumeration by name
// (local storage, state names). C++ has no reflection, so each enumeration that is stored by
// name lists its members once, as a table:
//
//   template <> struct EnumNames<TranslateUtil::LanguageName> {
//     static constexpr EnumMember<TranslateUtil::LanguageName> Members[] = {
//         {TranslateUtil::LanguageName::English, "English"}, ...};
//   };
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

template <typename T> struct EnumMember {
  T Value;
  std::string_view Name;
};

// Specialise for every enumeration stored or shown by name.
template <typename T> struct EnumNames;

template <typename T>
concept NamedEnum = std::is_enum_v<T> && requires { EnumNames<T>::Members; };

// The member's name; empty for a value that is no member (a cast integer).
template <NamedEnum T> constexpr std::string_view EnumToName(T value) {
  for (const auto& member : EnumNames<T>::Members)
    if (member.Value == value) return member.Name;
  return {};
}

// Exact, case-sensitive member name. Numbers ("7") are no names, so an out-of-range value
// can never come out of stored text.
template <NamedEnum T> constexpr std::optional<T> EnumFromName(std::string_view name) {
  for (const auto& member : EnumNames<T>::Members)
    if (member.Name == name) return member.Value;
  return std::nullopt;
}

// The name, or the decimal value for a value that is no member.
template <NamedEnum T> std::string EnumToText(T value) {
  std::string_view name = EnumToName(value);
  if (!name.empty()) return std::string(name);
  return std::to_string(static_cast<long long>(value));
}
