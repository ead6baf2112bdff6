#pragma once
// Enumerations of the game records are written by member name in the short-key form and as numbers in
// the JSON form. Each record header lists its enumerations' names with EnumNames (core/EnumNames.h); this
// hook lets the JSON reader refuse numbers that name no member.
#include "core/EnumNames.h"

template <NamedEnum T> constexpr bool JsonEnumIsMember(T value) { return !EnumToName(value).empty(); }
