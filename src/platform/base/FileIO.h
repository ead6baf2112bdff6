#pragma once
// Whole-file reads and atomic writes: a crash at any moment leaves the old or the new content.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Reads at most maxBytes; none when the file is missing, unreadable or larger.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes = 64u << 20);

// Writes to a temporary file beside the target, flushes it to disk, then renames it over the target.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

}  // namespace platform
