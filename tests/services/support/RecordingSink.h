#pragma once
// An analytics sink that keeps every call as one line of text, for exact comparisons:
//   LevelUp{Level:long=3}
//   Game{PlayersType:string="Single",...,RoomName:string=null}
//   property GoldCoins="120"
#include <string>
#include <vector>

#include "services/analytics/AnalyticsSink.h"

namespace services_test {

class RecordingSink : public AnalyticsSink {
public:
  std::vector<std::string> Lines;
  int Enabled = 0;

  void EnableCollection() override { ++Enabled; }
  void LogEvent(const std::string& eventName, const std::vector<Param>& params) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;

  // Lines that begin with prefix.
  std::vector<std::string> Starting(const std::string& prefix) const;
  int Count(const std::string& prefix) const { return static_cast<int>(Starting(prefix).size()); }
};

std::string Describe(const std::string& eventName, const std::vector<AnalyticsSink::Param>& params);

}  // namespace services_test
