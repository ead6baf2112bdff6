#pragma once
// Checks of text the player types: e-mail addresses, names and room codes. Text is UTF-8 in logical
// order (as typed); nothing here reorders it for display.
#include <cstdint>
#include <string>
#include <string_view>

class UserTextChecks {
public:
  // Longest address looked at; anything longer is not an address.
  static constexpr std::size_t MaxEmailLength = 254;

  // The e-mail grammar: a local part of dotted word groups (letters, digits, underscore, hyphen of any
  // script), one Latin letter or at least two word characters; '@'; a dotted IPv4 address (parts 0 to
  // 255) or labels starting with a Latin letter of at least two characters each, then a top-level
  // domain of 2 to 4 Latin letters. Bad UTF-8 never matches.
  static bool MatchesEmailPattern(std::string_view email);
  // A letter, a non-spacing mark, a decimal digit or a connector punctuation, in any script.
  static bool IsWordCharacter(char32_t cp);
  // Drops every character outside the basic multilingual plane (emoji among them) and every byte
  // that is not valid UTF-8.
  static std::string RemoveCharactersOutsideBasicPlane(std::string_view text);
  // Lower case by the root locale's rules, so the machine's locale never changes a comparison.
  static std::string LowerInvariant(std::string_view text);
  // Digits in a room code: the decimal logarithm of the largest code number (6 for 1000000).
  static int RoomCodeLength(std::int32_t maxNumber);
  // Exactly `length` ASCII digits.
  static bool IsRoomCode(std::string_view code, int length);
};
