/*
 * Hashes bytes with libsodium and can spell the digest as hexadecimal.
 */
#include "platform/crypto/Sha256.h"

#include <sodium.h>

namespace platform {

std::array<std::uint8_t, 32> Sha256(std::string_view bytes) {
  // The library writes this many bytes into the array, so the sizes must agree.
  static_assert(crypto_hash_sha256_BYTES == 32);
  std::array<std::uint8_t, 32> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return digest;
}

std::string Sha256Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::array<std::uint8_t, 32> digest = Sha256(bytes);
  std::string hex;
  hex.reserve(64);
  for (std::uint8_t byte : digest) {
    // The high four bits go first, so 0x1f becomes "1f".
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 15]);
  }
  return hex;
}

}  // namespace platform
