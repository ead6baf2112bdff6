/*
 * Turns each event or user property into one JSON object and appends it as a line to a log file,
 * which is opened and closed for every write. Both kinds of line go through the same serialising
 * helper and then AppendLine, which also rotates the file by size. The fan-out sink forwards its
 * calls to a list of sinks in the order they were added.
 */
#include "services/analytics/AnalyticsSink.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "platform/base/AppPaths.h"
#include "platform/base/Log.h"
#include "platform/json/Json.h"

namespace {

std::string UtcNowText() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

std::string Dump(const platform::Json& line) {
  // Indent -1 keeps the object on one line, as the file format needs; with the default handler,
  // invalid UTF-8 would throw instead of being replaced.
  return line.dump(-1, ' ', false, platform::Json::error_handler_t::replace);
}

}  // namespace

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::filesystem::path file) : _file(std::move(file)) {}

std::filesystem::path JsonLinesAnalyticsSink::File() const {
  return _file.empty() ? platform::AppPaths::DataDir() / "analytics.jsonl" : _file;
}

void JsonLinesAnalyticsSink::LogEvent(const std::string& eventName, const std::vector<Param>& params) {
  platform::Json line = platform::Json::object();
  line["time"] = UtcNowText();
  line["event"] = eventName;
  platform::Json list = platform::Json::array();
  for (const Param& param : params) {
    platform::Json entry = platform::Json::object();
    entry["name"] = param.ParamName;
    if (param.ParamType == BaseAnalyticsMaster::ParamTypes::Long) {
      entry["long"] = param.ParamValLong;
    } else if (param.ParamType == BaseAnalyticsMaster::ParamTypes::Double) {
      entry["double"] = param.ParamValDbl;
    } else if (param.ParamValStr) {
      entry["string"] = *param.ParamValStr;
    } else {
      entry["string"] = nullptr;
    }
    list.push_back(std::move(entry));
  }
  line["params"] = std::move(list);
  AppendLine(Dump(line));
}

void JsonLinesAnalyticsSink::SetUserProperty(const std::string& name, const std::string& value) {
  platform::Json line = platform::Json::object();
  line["time"] = UtcNowText();
  line["userProperty"] = name;
  line["value"] = value;
  AppendLine(Dump(line));
}

void JsonLinesAnalyticsSink::AppendLine(const std::string& line) {
  const std::filesystem::path file = File();
  std::error_code error;
  // For a missing file file_size sets error and returns the largest possible value, so the size
  // test alone would pass; !error prevents a pointless rename. The check comes before the append,
  // so a file can end slightly above the limit.
  if (std::filesystem::file_size(file, error) >= MaxFileBytes && !error) {
    std::filesystem::path aside = file;
    aside += ".previous";
    // Replaces an earlier ".previous" file, so one old log is kept. If the rename fails, the line
    // still goes to the current file.
    std::filesystem::rename(file, aside, error);
  }
  std::FILE* out = std::fopen(file.c_str(), "ab");
  if (!out) {
    // Analytics must never stop the game; one warning per failing write is enough of a trace.
    platform::Log::Warning("analytics: cannot append to ", file.string());
    return;
  }
  std::fwrite(line.data(), 1, line.size(), out);
  std::fputc('\n', out);
  std::fclose(out);
}

void FanOutAnalyticsSink::Add(std::shared_ptr<AnalyticsSink> sink) {
  // Null sinks are left out here, which lets the loops below dereference without a test.
  if (sink) _sinks.push_back(std::move(sink));
}

void FanOutAnalyticsSink::EnableCollection() {
  for (auto& sink : _sinks) sink->EnableCollection();
}

void FanOutAnalyticsSink::LogEvent(const std::string& eventName, const std::vector<Param>& params) {
  for (auto& sink : _sinks) sink->LogEvent(eventName, params);
}

void FanOutAnalyticsSink::SetUserProperty(const std::string& name, const std::string& value) {
  for (auto& sink : _sinks) sink->SetUserProperty(name, value);
}

void FanOutAnalyticsSink::Flush() {
  for (auto& sink : _sinks) sink->Flush();
}
