/*
 * Checks an address, records it as opened or refused, and starts the launcher program with it as a
 * child process. The launcher and wait settings are copied under the lock, so starting and waiting
 * do not block other callers. Every started child is waited for, either by the caller or by a
 * detached thread. EscapeURL is independent of this and shares no state with it.
 */
#include "platform/phone/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/base/Log.h"
#include "platform/base/WebAddress.h"

extern char** environ;

namespace platform {
namespace {

struct State {
  std::mutex mutex;
  std::string launcher = "xdg-open";
  bool wait = false;
  std::vector<std::string> opened;
  std::vector<std::string> refused;
};

State& Shared() {
  static State state;
  return state;
}

// Starts the program with the one argument; returns the child's id or -1.
pid_t Spawn(const std::string& program, const std::string& argument) {
  // The argument list must end with a null pointer. The casts only satisfy the POSIX signature,
  // and both strings outlive the call.
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
  pid_t pid = -1;
  // The error number is the return value here, not errno, so that is what gets turned into text.
  int error = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    Log::Error("cannot start ", program, ": ", std::strerror(error));
    return -1;
  }
  return pid;
}

}  // namespace

bool UrlOpener::IsAllowedUrl(std::string_view url) {
  if (url.size() > MaxLength) return false;
  return IsWebAddress(url);
}

bool UrlOpener::OpenURL(std::string_view url) {
  State& state = Shared();
  std::string address(url);
  if (!IsAllowedUrl(url)) {
    {
      std::lock_guard lock(state.mutex);
      state.refused.push_back(address);
    }
    Log::Warning("refusing to open a non-web address: \"", address.substr(0, 200), "\"");
    return false;
  }
  std::string launcher;
  bool wait;
  {
    std::lock_guard lock(state.mutex);
    // Recorded before the start, so an address stays in this list even when its launcher cannot be
    // started.
    state.opened.push_back(address);
    launcher = state.launcher;
    wait = state.wait;
  }
  pid_t pid = Spawn(launcher, address);
  if (pid < 0) return false;
  if (wait) {
    int status = 0;
    // A signal can interrupt the wait before the child ends; only that case is retried.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  } else {
    // Reap the launcher when it ends so no zombie is left behind.
    std::thread([pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
  // The launcher's exit status is not looked at, so true says only that it started.
  return true;
}

void UrlOpener::SetLauncher(std::string program) {
  std::lock_guard lock(Shared().mutex);
  Shared().launcher = program.empty() ? "xdg-open" : std::move(program);
}

void UrlOpener::SetWaitForLauncher(bool wait) {
  std::lock_guard lock(Shared().mutex);
  Shared().wait = wait;
}

std::vector<std::string> UrlOpener::Opened() {
  std::lock_guard lock(Shared().mutex);
  return Shared().opened;
}

std::vector<std::string> UrlOpener::Refused() {
  std::lock_guard lock(Shared().mutex);
  return Shared().refused;
}

void UrlOpener::ResetForTests() {
  std::lock_guard lock(Shared().mutex);
  Shared().opened.clear();
  Shared().refused.clear();
  Shared().launcher = "xdg-open";
  Shared().wait = false;
}

std::string EscapeURL(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Unsigned bytes keep the shift below from giving a negative index. The two UTF-8 bytes C3 A9
  // become "%C3%A9".
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kDigits[c >> 4]);
      out.push_back(kDigits[c & 15]);
    }
  }
  return out;
}

}  // namespace platform
