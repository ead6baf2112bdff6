// Writing and reading one 4-player mid-game state (112 cards) in each serialised form.
#include <benchmark/benchmark.h>

#include <random>

#include "GameTestSupport.h"

namespace {

std::unique_ptr<MavoGameData> MidGameState() {
  std::mt19937 random(42);
  auto state = game_test::RandomState(random);
  while (state->Clients.size() != 4) state = game_test::RandomState(random);
  return state;
}

void BM_WriteDictionary(benchmark::State& run) {
  game_test::Registries registries;
  auto state = MidGameState();
  for (auto _ : run) {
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
    state.FinalizeAction();
    benchmark::DoNotOptimize(state.Cards.data());
  }
}

void BM_FinalizeAction(benchmark::State& run) {
  game_test::Registries registries;
  auto state = MidGameState();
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
BENCHMARK(BM_FinalizeAction)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Clone)->Unit(benchmark::kMicrosecond);
