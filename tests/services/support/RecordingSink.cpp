/*
 * Turns analytics calls into lines of text, kept in call order, that tests can compare whole or
 * pick out by prefix.
 */
#include "support/RecordingSink.h"

#include "platform/json/JsonNumberText.h"

namespace services_test {

// Parameters keep their order and are joined by commas without spaces; an event Open with none
// becomes Open{}. Types other than Long and Double are written as strings, where a null pointer
// gives string=null and an empty string gives an empty pair of quotes.
std::string Describe(const std::string& eventName, const std::vector<AnalyticsSink::Param>& params) {
  using Type = BaseAnalyticsMaster::ParamTypes;
  std::string line = eventName + "{";
  for (std::size_t i = 0; i < params.size(); ++i) {
    const auto& p = params[i];
    if (i) line += ",";
    line += p.ParamName + ":";
    if (p.ParamType == Type::Long) line += "long=" + std::to_string(p.ParamValLong);
    else if (p.ParamType == Type::Double) {
      line += "double=";
      platform::AppendShortestNumber(line, p.ParamValDbl);
    }
    else line += p.ParamValStr ? "string=\"" + *p.ParamValStr + "\"" : std::string("string=null");
  }
  return line + "}";
}

void RecordingSink::LogEvent(const std::string& eventName, const std::vector<Param>& params) {
  Lines.push_back(Describe(eventName, params));
}

void RecordingSink::SetUserProperty(const std::string& name, const std::string& value) {
  Lines.push_back("property " + name + "=\"" + value + "\"");
}

std::vector<std::string> RecordingSink::Starting(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const auto& line : Lines)
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  return found;
}

}  // namespace services_test
