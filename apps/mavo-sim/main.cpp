// mavo-sim: plays seeded games between computer-player policies through the real rules engine and prints
// one JSON object with the figures; --log FILE also writes one JSON line per game, move, refill and end.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "SimEnvironment.h"
#include "Simulator.h"
#include "platform/base/Log.h"

namespace {

int Fail(const std::string& message) {
  std::cerr << "mavo-sim: " << message << "\n" << sim::kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  sim::SimOptions options;
  std::string error;
  if (!sim::ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) return Fail(error);
  if (options.Help) {
    std::cout << sim::kUsage;
    return 0;
  }

  std::ofstream logFile;
  if (!options.LogPath.empty()) {
    logFile.open(options.LogPath, std::ios::out | std::ios::trunc);
    if (!logFile) return Fail("cannot write the log file " + options.LogPath);
  }

  platform::Log::SetStderrEnabled(false);
  sim::SimEnvironment environment;
  sim::Simulator simulator(environment.AI());
  const sim::SimConfig& config = options.Config;
  sim::SimSummary summary = simulator.Run(config, logFile.is_open() ? &logFile : nullptr);

  nlohmann::ordered_json out = nlohmann::ordered_json{{"seed", config.Seed}, {"players", config.Players}};
  nlohmann::ordered_json policies = nlohmann::ordered_json::array();
  for (sim::Policy policy : config.Policies) policies.push_back(sim::PolicyName(policy));
  out["policies"] = policies;
  out.update(summary.ToJson());
  std::cout << out.dump(2) << std::endl;
  if (logFile.is_open()) {
    logFile.close();
    if (!logFile) {
      std::cerr << "mavo-sim: writing the log file " << options.LogPath << " failed\n";
      return 1;
    }
  }
  return 0;
}
