#pragma once
// SHA-256 digests.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The 32-byte SHA-256 digest of the bytes.
std::array<std::uint8_t, 32> Sha256(std::string_view bytes);

// The digest as 64 lower-case hexadecimal characters.
std::string Sha256Hex(std::string_view bytes);

}  // namespace platform
