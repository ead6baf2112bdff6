/*
 * Reads this installation's secret from its file, and makes, stores and returns a new random one
 * when no well-formed text is found there. A new secret is returned only after it was written, so
 * a caller never claims a user id with a secret that the next run could not repeat.
 */
#include "platform/realtime/Credential.h"

#include <sodium.h>

#include <algorithm>

#include "platform/base/AppPaths.h"
#include "platform/base/FileIO.h"
#include "platform/base/Log.h"

namespace platform::realtime {
namespace {

constexpr std::size_t kSecretBytes = 32;

// Accepts exactly 64 characters (32 bytes, two digits each) in lowercase, the form sodium_bin2hex
// writes; an uppercase digit makes the text count as damaged.
bool IsWellFormed(const std::string& text) {
  return text.size() == kSecretBytes * 2 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

std::filesystem::path DefaultCredentialPath() { return AppPaths::DataDir() / "realtime-credential"; }

std::optional<std::string> LoadOrCreateCredential(const std::filesystem::path& path) {
  if (std::optional<std::string> stored = ReadWholeFile(path, 1024)) {
    std::string text = *stored;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (IsWellFormed(text)) return text;
    Log::Warning("realtime: the stored credential in ", path.string(), " is damaged; making a new one");
  }
  // libsodium must be initialised before its random generator is used; a negative result means it
  // could not be.
  if (sodium_init() < 0) return std::nullopt;
  unsigned char secret[kSecretBytes];
  randombytes_buf(secret, sizeof secret);
  char hex[kSecretBytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, secret, sizeof secret);
  sodium_memzero(secret, sizeof secret);
  // The length is given so that the closing zero byte in hex stays out of the text.
  std::string text(hex, kSecretBytes * 2);
  if (!WriteFileAtomic(path, text + "\n")) {
    Log::Error("realtime: cannot store the credential in ", path.string());
    return std::nullopt;
  }
  // Only this user's programs need to read it.
  std::error_code error;
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace, error);
  return text;
}

}  // namespace platform::realtime
