/*
 * Reads files whole under a size limit, and replaces them so that readers of the target path see
 * the old or the new content. A write goes to a temporary file, is synced, and only then takes the
 * target's name.
 */
#include "platform/base/FileIO.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>

#include "platform/base/Log.h"

namespace platform {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes) {
  std::error_code error;
  auto size = std::filesystem::file_size(path, error);
  // The limit is checked before any memory is reserved. A file of exactly maxBytes still passes.
  if (error || size > maxBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  // A file that shrank after its size was taken gives none rather than a string padded with zeros.
  if (static_cast<std::size_t>(in.gcount()) != size) return std::nullopt;
  return bytes;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  std::random_device random;
  std::filesystem::path temp = path;
  // The temporary file stays in the target's folder, since rename cannot cross file systems.
  // Process id and random number keep concurrent writers apart.
  temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(random());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("cannot write ", temp.string(), ": ", std::strerror(errno));
    return false;
  }
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  bool ok = true;
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    // A signal interrupted the call before anything was written, so the same bytes are tried
    // again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      ok = false;
      break;
    }
    // A write may take only part: of 10 bytes with 4 written, the next round starts at byte 4 with
    // 6 left.
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  ok = ok && ::fsync(fd) == 0;
  // close comes first in the expression, so the descriptor is released even after an earlier
  // failure.
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    Log::Error("cannot write ", path.string(), ": ", std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  }
  // The rename is durable only once the folder entry is on disk.
  int dir = ::open(path.has_parent_path() ? path.parent_path().c_str() : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new content is already in place here, so a folder that cannot be opened or synced does not
  // turn the result into a failure.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace platform
