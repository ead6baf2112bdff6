// mavo-sim: plays seeded games between computer-player policies through the real rules engine and prints
// one JSON object with the figures; --log FILE also writes one JSON line per game, move and refill.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "SimEnvironment.h"
#include "Simulator.h"
#include "platform/base/Log.h"

namespace {

constexpr const char* kUsage =
    "usage: mavo-sim [--games N] [--seed S] [--players 2..4] [--policies P,P,...] [--log FILE]\n"
    "  policies, one per seat (seats rotate every game): ai, greedy (a random accepted card or colour, else\n"
    "  take), random (uniform over every accepted move, take and pass included). Default: 100 games, seed 1,\n"
    "  2 players, ai,greedy.\n"
    "  decisions_per_second counts the moves chosen by all policies over the whole run.\n";

bool ParseInt(const std::string& text, long long minimum, long long maximum, long long& value) {
  try {
    std::size_t used = 0;
    value = std::stoll(text, &used);
    return used == text.size() && value >= minimum && value <= maximum;
  } catch (const std::exception&) {
    return false;
  }
}

int Fail(const std::string& message) {
  std::cerr << "mavo-sim: " << message << "\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  sim::SimConfig config;
  std::string policiesText = "ai,greedy";
  std::string logPath;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--help" || flag == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (i + 1 >= argc) return Fail("missing value for " + flag);
    const std::string value = argv[++i];
    long long number = 0;
    if (flag == "--games") {
      if (!ParseInt(value, 1, 10'000'000, number)) return Fail("--games needs a number from 1");
      config.Games = static_cast<int>(number);
    } else if (flag == "--seed") {
      try {
        std::size_t used = 0;
        config.Seed = std::stoull(value, &used);
        if (used != value.size()) return Fail("--seed needs a non-negative number");
      } catch (const std::exception&) {
        return Fail("--seed needs a non-negative number");
      }
    } else if (flag == "--players") {
      if (!ParseInt(value, 2, 4, number)) return Fail("--players needs 2, 3 or 4");
      config.Players = static_cast<int>(number);
    } else if (flag == "--policies") {
      policiesText = value;
    } else if (flag == "--log") {
      logPath = value;
    } else {
      return Fail("unknown flag " + flag);
    }
  }

  config.Policies.clear();
  std::stringstream list(policiesText);
  for (std::string name; std::getline(list, name, ',');) {
    std::optional<sim::Policy> policy = sim::PolicyFromName(name);
    if (!policy) return Fail("unknown policy \"" + name + "\"");
    config.Policies.push_back(*policy);
  }
  if (static_cast<int>(config.Policies.size()) != config.Players)
    return Fail("--policies needs one policy per player (" + std::to_string(config.Players) + ")");

  std::ofstream logFile;
  if (!logPath.empty()) {
    logFile.open(logPath, std::ios::out | std::ios::trunc);
    if (!logFile) return Fail("cannot write the log file " + logPath);
  }

  platform::Log::SetStderrEnabled(false);
  sim::SimEnvironment environment;
  sim::Simulator simulator(environment.AI());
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
      std::cerr << "mavo-sim: writing the log file " << logPath << " failed\n";
      return 1;
    }
  }
  return 0;
}
