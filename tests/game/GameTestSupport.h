#pragma once
// Shared pieces of the game-record tests: the registries set up as the start-up does, a dump of every field
// for comparisons, seeded random states and the hand-built golden state.
#include <memory>
#include <random>
#include <string>

#include "game/MavoGameData.h"
#include "game/MavoGameRulesProxy.h"
#include "game/MavoGlobalClassFactory.h"
#include "core/MavoGameSettings.h"

namespace game_test {

// Installs the class factory, the rules registry and the game's settings for the caller's lifetime.
class Registries {
public:
  Registries();
  ~Registries();
  MavoGameSettings Settings;  // the game's values, published as BaseGameSettings::Instance
  MavoGlobalClassFactory Factory;
  MavoGameRulesProxy Rules;

private:
  BaseGameSettings* _previousSettings = nullptr;
};

// Every field of the state, its clients and cards, one per line (derived data not included).
std::string DumpState(const MavoGameData& state);
// The derived piles as card ids: by id, board, stack, each hand, top card, current hand.
std::string DumpPiles(const MavoGameData& state);

struct RandomStateOptions {
  bool listingsMayBeEmpty = true;  // the short-key form reads an empty listing back as none
  bool listingsMayBeNone = true;   // the JSON form writes none as [] and reads it back as empty
};
// A state of 0 to 4 players with a shuffled 112-card deck dealt into hands, board and stack; card faces
// follow the ids.
std::unique_ptr<MavoGameData> RandomState(std::mt19937& random, RandomStateOptions options = {});

// The golden mid-game state: four players (one human, three computer players, one of them gone) in a
// paused single-player game, with a 12-card deck cut short to keep the expected texts readable.
std::unique_ptr<MavoGameData> GoldenState();

}  // namespace game_test
