/*
 * Hashes texts and draws nonces by leaving the cryptographic work to the platform layer and only
 * shaping its output into characters.
 */
#include "core/Hasher.h"

#include <array>
#include <cstdint>
#include <stdexcept>

#include "platform/crypto/SecureRandom.h"
#include "platform/crypto/Sha256.h"

std::string Hasher::Hash(std::string_view text) { return platform::Sha256Hex(text); }

std::string Hasher::GenerateRandomString(int length) {
  if (length <= 0) throw std::invalid_argument("Expected nonce to have positive length");
  static_assert(Alphabet.size() == 64);
  std::string result;
  result.reserve(static_cast<std::size_t>(length));
  // A byte is below 64 one time in four, so a round of 16 yields about four characters and a
  // 32-character nonce takes about eight rounds.
  while (static_cast<int>(result.size()) < length) {
    // Bytes of 64 or more are dropped rather than folded, so every character is equally likely.
    std::array<std::uint8_t, 16> bytes{};
    platform::SecureRandomBytes(bytes.data(), bytes.size());
    for (std::uint8_t byte : bytes) {
      if (byte >= Alphabet.size()) continue;
      result.push_back(Alphabet[byte]);
      if (static_cast<int>(result.size()) == length) break;
    }
  }
  return result;
}
