#pragma once
// Process-wide logging: levels, stderr and an optional log file, and a capture for tests.
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
public:
  static void Write(LogLevel level, std::string_view text);

  // Streams every argument into one line: Log::Warning("bad key ", key, " in ", file).
  template <typename... Args> static void Debug(const Args&... args) { Emit(LogLevel::Debug, args...); }
  template <typename... Args> static void Info(const Args&... args) { Emit(LogLevel::Info, args...); }
  template <typename... Args> static void Warning(const Args&... args) { Emit(LogLevel::Warning, args...); }
  template <typename... Args> static void Error(const Args&... args) { Emit(LogLevel::Error, args...); }

  static void SetMinimumLevel(LogLevel level);   // lines below it are dropped (default Info)
  static void SetStderrEnabled(bool enabled);    // tests turn stderr off to keep output short
  static bool OpenFile(const std::filesystem::path& path);  // appends; false when it cannot open
  static void CloseFile();

private:
  template <typename... Args> static void Emit(LogLevel level, const Args&... args) {
    if (!Enabled(level)) return;
    std::ostringstream out;
    (out << ... << args);
    Write(level, out.str());
  }
  static bool Enabled(LogLevel level);
};

// Records every line written while it lives (innermost capture only), for tests that assert a log line.
class LogCapture {
public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  bool Contains(std::string_view fragment) const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  void Clear();

private:
  friend class Log;
  LogCapture* _previous;
  std::vector<LogLine> _lines;
};

const char* ToString(LogLevel level);

}  // namespace platform
