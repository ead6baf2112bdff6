// One frame of a busy scene: 1,000 updating components, 1,000 routines, 1,000 pending delayed calls.
#include <benchmark/benchmark.h>

#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessRunner.h"

namespace {

constexpr int kCount = 1000;

platform::Routine WaitLong() {
  for (;;) co_await platform::WaitForSeconds{1e9};
}

platform::Routine EveryFrame(int& steps) {
  for (;;) {
    ++steps;
    co_await platform::NextFrame{};
  }
}

class Ticker : public platform::Component {
public:
  explicit Ticker(int& updates) : _updates(updates) {}
  void Rearm() {
    Invoke("Tick", 0, [this] { Rearm(); });
  }

protected:
  void Update() override { ++_updates; }

private:
  int& _updates;
};

// busy = false: every routine waits and every call is far off, so a frame checks and skips them.
// busy = true: every routine resumes and every call fires (and re-arms) in every frame.
void RunFrames(benchmark::State& state, bool busy) {
  platform::Log::SetMinimumLevel(platform::LogLevel::Warning);
  platform::HeadlessRunner runner;
  int updates = 0, steps = 0;
  for (int i = 0; i < kCount; ++i) {
    auto& ticker = runner.GetScene().CreateObject("T" + std::to_string(i)).AddComponent<Ticker>(updates);
    ticker.StartRoutine(busy ? EveryFrame(steps) : WaitLong());
    if (busy)
      ticker.Rearm();
    else
      ticker.Invoke("Far", 1e9, [] {});
  }
  runner.Step();  // Start pass
  for (auto _ : state) runner.Step();
  if (runner.GetEngine().RunningRoutineCount() != kCount || runner.GetEngine().PendingDelayedCallCount() != kCount)
    state.SkipWithError("the scene lost routines or delayed calls");
  benchmark::DoNotOptimize(updates);
  benchmark::DoNotOptimize(steps);
  state.counters["updates/frame"] = static_cast<double>(updates) / static_cast<double>(state.iterations() + 1);
}

void BM_FrameWaiting(benchmark::State& state) { RunFrames(state, false); }
void BM_FrameAllResume(benchmark::State& state) { RunFrames(state, true); }

BENCHMARK(BM_FrameWaiting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameAllResume)->Unit(benchmark::kMicrosecond);

}  // namespace
