// Writing and reading one 4-player mid-game state (112 cards) in each serialised form.
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <random>
#include <string>

#include "GameTestSupport.h"

namespace {

// Measures each conversion of a game state separately: to and from the dictionary, to and from
// JSON text, between the dictionary and ordered property maps, plus finalising and cloning.
// MidGameState supplies the input, and every benchmark prepares it before its timed loop, so
// generating the state is not part of any figure. The registries object is declared first in each
// benchmark and so outlives the states made after it.
std::unique_ptr<MavoGameData> MidGameState() {
  std::mt19937 random(42);
  // The generator is seeded with a constant and drawn from until a state has four clients, so
  // every benchmark in a run works on an equal starting state.
  auto state = game_test::RandomState(random);
  while (state->Clients.size() != 4) state = game_test::RandomState(random);
  return state;
}

void BM_WriteDictionary(benchmark::State& run) {
  game_test::Registries registries;
  auto state = MidGameState();
  for (auto _ : run) {
    // A fresh dictionary per iteration keeps its allocation and destruction in the measured cost;
    // reusing one would time overwriting existing entries instead.
    SerializedDictionary dictionary;
    state->Serialize(dictionary);
    benchmark::DoNotOptimize(dictionary);
  }
}

void BM_ReadDictionary(benchmark::State& run) {
  game_test::Registries registries;
  const SerializedDictionary dictionary = MidGameState()->Serialize();
  for (auto _ : run) {
    MavoGameData state;
    benchmark::DoNotOptimize(state.Deserialize(dictionary));
  }
}

void BM_WriteJson(benchmark::State& run) {
  game_test::Registries registries;
  auto state = MidGameState();
  for (auto _ : run) benchmark::DoNotOptimize(state->SerializeToStr());
}

void BM_ReadJson(benchmark::State& run) {
  game_test::Registries registries;
  const std::vector<std::string> texts = MidGameState()->SerializeToStr();
  for (auto _ : run) {
    MavoGameData state;
    state.DeserializeFromStr(texts);
    // Finalising is timed as part of the JSON read, whereas BM_ReadDictionary times Deserialize
    // without a separate call, so the two figures do not cover the same calls.
    state.FinalizeAction();
    benchmark::DoNotOptimize(state.Cards.data());
  }
}

// The room session's conversions between the dictionary form and the realtime service's ordered tables
// (the same types as its PropertyChanges and PropertyTable): a whole state published, and read back.
void BM_DictionaryToRoomProperties(benchmark::State& run) {
  game_test::Registries registries;
  const SerializedDictionary dictionary = MidGameState()->Serialize();
  for (auto _ : run) {
    std::map<std::string, std::optional<std::string>> changes;
    for (const auto& [key, value] : dictionary) changes[key] = value;
    benchmark::DoNotOptimize(changes);
  }
}

void BM_RoomPropertiesToDictionary(benchmark::State& run) {
  game_test::Registries registries;
  std::map<std::string, std::string> properties;
  // Entries without a value are left out, since this map holds plain strings; the opposite
  // conversion keeps them as empty optionals.
  for (const auto& [key, value] : MidGameState()->Serialize())
    if (value) properties[key] = *value;
  for (auto _ : run) {
    SerializedDictionary dictionary;
    dictionary.reserve(properties.size());
    for (const auto& [key, value] : properties) dictionary[key] = value;
    benchmark::DoNotOptimize(dictionary);
  }
}

void BM_FinalizeAction(benchmark::State& run) {
  game_test::Registries registries;
  auto state = MidGameState();
  // The same state is finalised again and again, so from the second iteration on the input has
  // already been finalised.
  for (auto _ : run) state->FinalizeAction();
}

void BM_Clone(benchmark::State& run) {
  game_test::Registries registries;
  auto state = MidGameState();
  for (auto _ : run) benchmark::DoNotOptimize(state->Clone());
}

}  // namespace

BENCHMARK(BM_WriteDictionary)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadDictionary)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteJson)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadJson)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DictionaryToRoomProperties)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoomPropertiesToDictionary)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FinalizeAction)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Clone)->Unit(benchmark::kMicrosecond);
