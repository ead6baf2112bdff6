#pragma once
// Starts a program with its stdout on a pipe, reads its lines with a time limit, signals it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace realtime_test {

class ChildProcess {
public:
  explicit ChildProcess(const std::vector<std::string>& argv) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    if (posix_spawn(&_pid, args[0], &actions, nullptr, args.data(), environ) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    _out = fds[0];
  }
  ~ChildProcess() {
    if (_pid > 0 && !_exited) {
      kill(_pid, SIGKILL);
      Wait();
    }
    if (_out >= 0) close(_out);
  }

  bool Started() const { return _pid > 0; }
  pid_t Pid() const { return _pid; }
  void Signal(int signal) { if (_pid > 0 && !_exited) kill(_pid, signal); }

  // Reads output until a line holds marker; the rest of that line after it, or none at the limit
  // or the end of the output.
  std::optional<std::string> WaitForLine(const std::string& marker, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
      for (std::size_t end; (end = _pending.find('\n')) != std::string::npos;) {
        std::string line = _pending.substr(0, end);
        _pending.erase(0, end + 1);
        output += line + "\n";
        if (auto at = line.find(marker); at != std::string::npos) return line.substr(at + marker.size());
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd poller{_out, POLLIN, 0};
      if (poll(&poller, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      char buffer[4096];
      ssize_t got = read(_out, buffer, sizeof buffer);
      if (got <= 0) return std::nullopt;
      _pending.append(buffer, static_cast<std::size_t>(got));
    }
  }

  // The exit status (or 128 + signal); waits at most the limit, then kills.
  int Wait(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    if (_exited) return _status;
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(_pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) kill(_pid, SIGKILL);
      // Drain output meanwhile so the child never blocks on a full pipe.
      pollfd poller{_out, POLLIN, 0};
      if (poll(&poller, 1, 20) > 0) {
        char buffer[4096];
        ssize_t got = read(_out, buffer, sizeof buffer);
        if (got > 0) _pending.append(buffer, static_cast<std::size_t>(got));
      }
    }
    _exited = true;
    _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // What the child wrote just before it exited is still in the pipe: read it to the end.
    for (pollfd poller{_out, POLLIN, 0}; poll(&poller, 1, 1000) > 0;) {
      char buffer[4096];
      ssize_t got = read(_out, buffer, sizeof buffer);
      if (got <= 0) break;
      _pending.append(buffer, static_cast<std::size_t>(got));
    }
    output += _pending;
    _pending.clear();
    return _status;
  }

  std::string output;  // every line read so far

private:
  pid_t _pid = -1;
  int _out = -1;
  bool _exited = false;
  int _status = -1;
  std::string _pending;
};

}  // namespace realtime_test
