#pragma once
// Cryptographic random bytes from the operating system (through libsodium).
#include <cstddef>
#include <string>

namespace platform {

void SecureRandomBytes(void* buffer, std::size_t size);

// `bytes` random bytes as 2 x bytes lower-case hexadecimal characters.
std::string SecureRandomHex(std::size_t bytes);

}  // namespace platform
