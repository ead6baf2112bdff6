#include "platform/crypto/SecureRandom.h"

#include <sodium.h>

#include <cstdlib>
#include <vector>

#include "platform/base/Log.h"

namespace platform {
namespace {

void EnsureSodium() {
  static const bool ready = [] {
    if (sodium_init() < 0) {
      // Without a working random source nothing secure can be produced; going on would hand out
      // predictable identifiers.
      Log::Error("libsodium failed to initialise");
      std::abort();
    }
    return true;
  }();
  (void)ready;
}

}  // namespace

void SecureRandomBytes(void* buffer, std::size_t size) {
  if (size == 0) return;
  EnsureSodium();
  randombytes_buf(buffer, size);
}

std::string SecureRandomHex(std::size_t bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::vector<unsigned char> raw(bytes);
  SecureRandomBytes(raw.data(), raw.size());
  std::string hex;
  hex.reserve(bytes * 2);
  for (unsigned char byte : raw) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 15]);
  }
  return hex;
}

}  // namespace platform
