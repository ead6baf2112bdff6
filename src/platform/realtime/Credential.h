#pragma once
// The secret with which this installation proves the user ids it claims: 32 random bytes made
// once and kept in the data folder. It is sent only in the handshake and never logged.
#include <filesystem>
#include <optional>
#include <string>

namespace platform::realtime {

std::filesystem::path DefaultCredentialPath();  // <data folder>/realtime-credential

// Reads the credential, or makes and stores a new one when the file is missing or unreadable.
// None when no credential could be stored.
std::optional<std::string> LoadOrCreateCredential(const std::filesystem::path& path = DefaultCredentialPath());

}  // namespace platform::realtime
