#pragma once
// The one-way hash of the local identity and random nonce texts.
#include <string>
#include <string_view>

class Hasher {
public:
  // Lower-case hexadecimal SHA-256 of the text's UTF-8 bytes; always 64 characters.
  static std::string Hash(std::string_view text);

  // Exactly `length` characters of a 64-character alphabet, from the cryptographic random source.
  // Throws std::invalid_argument("Expected nonce to have positive length") for length <= 0.
  static std::string GenerateRandomString(int length);

  static constexpr std::string_view Alphabet =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
};
