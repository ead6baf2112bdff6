#pragma once
// The flags of mavo-sim.
#include <string>
#include <vector>

#include "Simulator.h"

namespace sim {

extern const char* const kUsage;

struct SimOptions {
  SimConfig Config;
  std::string LogPath;  // empty: no log
  bool Help = false;
};

// Reads the flags (without the program name). Without --policies the first seat is the computer player
// and every other seat greedy. False, with a message for the user, on a flag that cannot be used.
bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& options, std::string& error);

}  // namespace sim
