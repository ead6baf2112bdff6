/*
 * Turns the argument list into simulation options. One loop checks each flag and its value, and
 * the seat policies are resolved after it, once the player count is final. The first problem stops
 * the parse with a message, and options may then be partly changed.
 */
#include "CommandLine.h"

#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

namespace sim {

const char* const kUsage =
    "usage: mavo-sim [--games N] [--seed S] [--players 2..4] [--policies P,P,...] [--log FILE]\n"
    "  policies, one per seat (seats rotate every game): ai, greedy (a random accepted card or colour, else\n"
    "  take), random (uniform over every accepted move, take and pass included). Default: 100 games, seed 1,\n"
    "  2 players, ai for the first seat and greedy for the others.\n"
    "  decisions_per_second counts the moves chosen by all policies over the whole run.\n"
    "  --log FILE writes one JSON line per game start, move and refill, and one at each game's end with the\n"
    "  final table, every player's score sheet, rank and the coins the game would pay them.\n";

namespace {

// stoll throws on text without a number or out of range, and reports how far it read: "12x" gives
// used 2 against size 3 and is refused.
bool ParseInt(const std::string& text, long long minimum, long long maximum, long long& value) {
  try {
    std::size_t used = 0;
    value = std::stoll(text, &used);
    return used == text.size() && value >= minimum && value <= maximum;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& options, std::string& error) {
  static const std::set<std::string> kFlags = {"--games", "--seed", "--players", "--policies", "--log"};
  std::string policiesText;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--help" || flag == "-h") {
      // Returns before the policies are filled, so callers have to test Help before running
      // anything.
      options.Help = true;
      return true;
    }
    if (!kFlags.count(flag)) {
      error = "unknown option " + flag;
      return false;
    }
    if (i + 1 >= args.size()) {
      error = flag + " needs a value";
      return false;
    }
    const std::string& value = args[++i];
    long long number = 0;
    if (flag == "--games") {
      // The upper bound keeps the cast to int lossless.
      if (!ParseInt(value, 1, 10'000'000, number)) {
        error = "--games needs a number from 1";
        return false;
      }
      options.Config.Games = static_cast<int>(number);
    } else if (flag == "--seed") {
      try {
        std::size_t used = 0;
        options.Config.Seed = std::stoull(value, &used);
        // stoull accepts a minus sign and wraps "-1" to the largest value, hence the sign test.
        // The throw joins the error path below.
        if (used != value.size() || value.front() == '-') throw std::invalid_argument(value);
      } catch (const std::exception&) {
        error = "--seed needs a non-negative number";
        return false;
      }
    } else if (flag == "--players") {
      if (!ParseInt(value, 2, 4, number)) {
        error = "--players needs 2, 3 or 4";
        return false;
      }
      options.Config.Players = static_cast<int>(number);
    } else if (flag == "--policies") {
      // Kept as text because --players may still follow.
      policiesText = value;
    } else {
      // The one flag left is --log. A new name in kFlags needs its own branch, or its value lands
      // here.
      options.LogPath = value;
    }
  }

  std::vector<Policy>& policies = options.Config.Policies;
  policies.clear();
  if (policiesText.empty()) {
    policies.assign(static_cast<std::size_t>(options.Config.Players), Policy::Greedy);
    policies.front() = Policy::AI;
    return true;
  }
  std::stringstream list(policiesText);
  // An empty name between two commas reaches PolicyFromName and is refused, while one trailing
  // comma yields no extra name.
  for (std::string name; std::getline(list, name, ',');) {
    std::optional<Policy> policy = PolicyFromName(name);
    if (!policy) {
      error = "unknown policy \"" + name + "\"";
      return false;
    }
    policies.push_back(*policy);
  }
  // The simulator indexes policies by seat, so the counts must match.
  if (static_cast<int>(policies.size()) != options.Config.Players) {
    error = "--policies needs one policy per player (" + std::to_string(options.Config.Players) + ")";
    return false;
  }
  return true;
}

}  // namespace sim
