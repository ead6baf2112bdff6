// The main-thread queue: real worker threads post, the frame drains once, late posts are dropped.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "EngineTestSupport.h"

namespace {

using engine_test::EngineFixture;

TEST(EngineMainThreadQueue, WorkersPostAndTheFrameRunsEverythingOnTheMainThread) {
  EngineFixture f;
  const auto mainThread = std::this_thread::get_id();
  constexpr int kWorkers = 4, kPerWorker = 500;
  // These counters need no lock: the workers only post, and the items that touch them run one
  // after another in the drain.
  std::vector<int> seen(kWorkers, 0);
  bool allOnMain = true;
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    // Each worker holds its own pointer to the queue and copies w, since the loop variable changes
    // while the thread runs.
    workers.emplace_back([&, w, queue = f.Engine().MainThread()] {
      for (int i = 0; i < kPerWorker; ++i) {
        queue->Post([&, w, i] {
          allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
          EXPECT_EQ(seen[w], i);  // one worker's items keep their order
          ++seen[w];
        });
      }
    });
  }
  // Joining first means all 4 x 500 = 2000 items are pending when the one Step drains them.
  for (auto& worker : workers) worker.join();
  f.runner.Step();
  EXPECT_TRUE(allOnMain);
  EXPECT_EQ(seen, std::vector<int>(kWorkers, kPerWorker));
  EXPECT_EQ(f.Engine().MainThread()->PendingCount(), 0u);
}

TEST(EngineMainThreadQueue, DrainsAfterLateUpdateBeforeRoutinesAndWorkPostedMeanwhileWaits) {
  EngineFixture f;
  std::vector<std::string> order;
  auto& probe = f.AddProbe("A", nullptr, false);
  probe.onLateUpdate = [&] { order.push_back("LateUpdate"); };
  f.Engine().Post([&] {
    order.push_back(std::string("posted in ") + platform::ToString(f.Engine().Phase()));
    // Posted during the drain, so it waits for frame 2; otherwise work that reposts itself could
    // keep a frame from ending.
    f.Engine().Post([&] { order.push_back("reposted"); });
  });
  f.runner.RunFrames(2);
  EXPECT_EQ(order, (std::vector<std::string>{"LateUpdate", "posted in MainThreadQueue", "LateUpdate", "reposted"}));
}

TEST(EngineMainThreadQueue, PostsAfterTheEngineIsGoneAreDropped) {
  // This shared pointer keeps the queue usable after the engine is gone; Post then returns false.
  std::shared_ptr<platform::MainThreadQueue> queue;
  bool ran = false;
  {
    platform::HeadlessRunner runner;
    queue = runner.GetEngine().MainThread();
    queue->Post([&] { ran = true; });  // pending when the engine ends
  }
  std::thread late([&] { EXPECT_FALSE(queue->Post([&] { ran = true; })); });
  late.join();
  EXPECT_FALSE(ran);
  EXPECT_EQ(queue->PendingCount(), 0u);
}

}  // namespace
