#pragma once
// Where the analytics facade's events and user properties go: the app-analytics facility. Calls are
// fire-and-forget; a sink never reports a failure to the facade.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "session/ports/BaseAnalyticsMaster.h"

class AnalyticsSink {
public:
  using Param = BaseAnalyticsMaster::AllAnalyticsParam;

  virtual ~AnalyticsSink() = default;
  virtual void EnableCollection() {}
  // Parameters in the order given; each sends only the value its ParamType names.
  virtual void LogEvent(const std::string& eventName, const std::vector<Param>& params) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
  // Called once a frame: a sink that batches sends what is due.
  virtual void Flush() {}
};

// One JSON object per line, appended to a file (the data folder's "analytics.jsonl" by default):
//   {"time":"2024-01-01T00:00:00Z","event":"LevelUp","params":[{"name":"Level","long":3}]}
//   {"time":"...","userProperty":"GoldCoins","value":"120"}
// A text parameter without a value is written as null. Text that is not UTF-8 is written with U+FFFD.
// When the file passes MaxFileBytes it is moved aside as "<name>.previous" and a new one begins, so the
// log never grows without bound.
class JsonLinesAnalyticsSink : public AnalyticsSink {
public:
  static constexpr std::uintmax_t MaxFileBytes = 8u << 20;

  // An empty path means "analytics.jsonl" in the data folder, looked up at every write.
  explicit JsonLinesAnalyticsSink(std::filesystem::path file = {});

  void LogEvent(const std::string& eventName, const std::vector<Param>& params) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;

  std::filesystem::path File() const;

private:
  void AppendLine(const std::string& line);
  std::filesystem::path _file;
};

// Hands every call to each of its sinks in order (the local file and the backend when online).
class FanOutAnalyticsSink : public AnalyticsSink {
public:
  void Add(std::shared_ptr<AnalyticsSink> sink);

  void EnableCollection() override;
  void LogEvent(const std::string& eventName, const std::vector<Param>& params) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  void Flush() override;

private:
  std::vector<std::shared_ptr<AnalyticsSink>> _sinks;
};
