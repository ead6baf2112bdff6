/*
 * Sends each log line to stderr, to an optional file and to the innermost live capture. All of
 * them hang on one process-wide state whose mutex guards every access, the captures' line lists
 * included. The mutex is not recursive, so code holding it must not call another function here
 * that locks.
 */
#include "platform/base/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>

namespace platform {
namespace {

struct LogState {
  std::mutex mutex;
  LogLevel minimum = LogLevel::Info;
  bool toStderr = true;
  std::ofstream file;
  LogCapture* capture = nullptr;
};

LogState& State() {
  // Built on first use, so logging also works from the constructors of other static objects.
  static LogState state;
  return state;
}

std::string Timestamp() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Keeps the part below one second: 12345 ms since the epoch gives 345.
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  // The _r form fills a local struct instead of a buffer shared between threads. Times are UTC.
  gmtime_r(&seconds, &utc);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

bool Log::Enabled(LogLevel level) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // A capture lets lines below the minimum through, so tests can see debug lines that are not
  // printed.
  return level >= state.minimum || state.capture != nullptr;
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // Recording comes before the level check, which then applies to stderr and the file only.
  if (state.capture) state.capture->_lines.push_back({level, std::string(text)});
  if (level < state.minimum) return;
  std::string line = Timestamp() + " [" + ToString(level) + "] " + std::string(text) + "\n";
  // Each line is flushed at once, so the last lines before a crash are not lost in a buffer.
  if (state.toStderr) std::cerr << line << std::flush;
  if (state.file.is_open()) state.file << line << std::flush;
}

void Log::SetMinimumLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().minimum = level;
}

void Log::SetStderrEnabled(bool enabled) {
  std::lock_guard lock(State().mutex);
  State().toStderr = enabled;
}

bool Log::OpenFile(const std::filesystem::path& path) {
  std::lock_guard lock(State().mutex);
  // Opening a stream that is already open fails, so the previous file is closed first.
  State().file.close();
  std::error_code error;
  // The error is ignored because the open below decides the result.
  std::filesystem::create_directories(path.parent_path(), error);
  State().file.open(path, std::ios::app);
  return State().file.is_open();
}

void Log::CloseFile() {
  std::lock_guard lock(State().mutex);
  State().file.close();
}

LogCapture::LogCapture() {
  std::lock_guard lock(State().mutex);
  // Captures form a stack through _previous. They must be destroyed in reverse order of creation,
  // or a dead capture could become current again.
  _previous = State().capture;
  State().capture = this;
}

LogCapture::~LogCapture() {
  std::lock_guard lock(State().mutex);
  State().capture = _previous;
}

std::vector<LogLine> LogCapture::Lines() const {
  // Returns a copy, so callers can walk it while other threads go on logging.
  std::lock_guard lock(State().mutex);
  return _lines;
}

bool LogCapture::Contains(std::string_view fragment) const {
  // Lines takes the lock itself; locking here as well would deadlock.
  for (const LogLine& line : Lines())
    if (line.text.find(fragment) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  for (const LogLine& line : Lines())
    if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
  return false;
}

void LogCapture::Clear() {
  std::lock_guard lock(State().mutex);
  _lines.clear();
}

}  // namespace platform
