// The backend layer's own costs: reading a login reply into its records, a frame of the layer with
// many requests in flight, and one document read through the layer and the embedded service.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/layer/BackendJson.h"
#include "backend/layer/FirebaseAsyncOperationsLayer.h"
#include "backend/layer/UserDataCollection.h"
#include "platform/base/Log.h"
#include "platform/cloud/EmbeddedClient.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"

namespace {

using namespace platform::cloud;

// The id is pasted in as it stands, so it must not hold characters that JSON would need escaped.
// The other fields are constant, which keeps the size of the reply the same from run to run.
std::string UserDocument(const std::string& id) {
  return R"({"objectId":")" + id +
         R"(","GoldCoins":1250,"PlayerFaceBookId":"","XP":48211,"PlayerName":"Player name","PlayerImageURL":"https://pictures.example/avatars/12.png","Score":3311,"TotalGamesPlayed":412,"TotalSingleGamesPlayed":37,"PlayerLanguage":"Hebrew","PlayerOS":"Android OS 14","HasFacebookLogin":false,"HasPlatformLogin":true,"IsFlaggedForDeletion":false})";
}

void BM_ReadLoginReply(benchmark::State& state) {
  // The reply nests two full user documents, so one read covers both records and the flags beside
  // them. It is built before the loop and its cost stays out of the timing.
  const std::string reply = R"({"AnonymousUserData":)" + UserDocument("a1b2c3d4e5f6g7h8i9j0") + R"(,"PlatformUserData":)" +
                            UserDocument("k1l2m3n4o5p6q7r8s9t0") + R"(,"IsNewData":false,"RtdbSyncStatus":0})";
  for (auto _ : state) {
    auto collection = BackendJson::ReadReply<UserDataCollection>(reply);
    // Keeps the compiler from dropping a parse whose result nothing else uses.
    benchmark::DoNotOptimize(collection);
  }
  // Bytes are iterations times the reply's length, from which the library reports a throughput
  // that stays comparable if the document grows.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_ReadLoginReply);

// A client whose requests never complete: the cost of a frame that finds nothing to hand over.
class SilentClient : public CloudClient {
public:
  Readiness GetReadiness() const override { return Readiness::Available; }
  CloudHandle SignUp(const std::string&, const std::string&) override { return Pending(); }
  CloudHandle SignIn(const std::string&, const std::string&) override { return Pending(); }
  void SignOut() override {}
  std::string CurrentUserId() const override { return {}; }
  CloudHandle Get(const std::string&) override { return Pending(); }
  CloudHandle Set(const std::string&, const Fields&) override { return Pending(); }
  CloudHandle Add(const std::string&, const Fields&) override { return Pending(); }
  CloudHandle Update(const std::string&, const Fields&) override { return Pending(); }
  CloudHandle QueryEqual(const std::string&, const std::string&, const std::string&) override { return Pending(); }
  CloudHandle List(const std::string&) override { return Pending(); }
  CloudHandle LogAnalytics(const Value::List&) override { return Pending(); }
  CloudHandle Call(const std::string&, const Fields&) override { return Pending(); }
  // Each listener gets the same id and its callback is dropped, so no snapshot ever arrives from
  // this client.
  ListenerId Listen(const std::string&, SnapshotCallback) override { return 1; }
  void StopListening(ListenerId) override {}
  void StopAllListeners() override {}
  void SetPushCallbacks(std::function<void(const std::string&)>, std::function<void(const PushMessage&)>) override {}
  void Service() override {}

private:
  std::vector<std::shared_ptr<CloudOperation>> _pending;
  CloudHandle Pending() {
    // The list shares ownership, so an operation lives as long as the client even if the caller
    // lets go of its handle. Nothing here completes or removes one.
    _pending.push_back(std::make_shared<CloudOperation>());
    return _pending.back();
  }
};

// A scene holding just the layer, ready to be timed. The client is set before Init runs, and one
// frame is stepped here so that the first frame after Init is not counted in a benchmark's loop.
struct LayerScene {
  explicit LayerScene(std::shared_ptr<CloudClient> client) {
    runner.GetScene().Build([&] { layer = &runner.GetScene().CreateObject("Layer").AddComponent<FirebaseAsyncOperationsLayer>(); });
    layer->BackendClientRef = std::move(client);
    layer->Init();
    runner.Step();
  }
  platform::HeadlessRunner runner;
  // Points at a component created in the runner's scene, so it must not be used after the runner
  // is gone.
  FirebaseAsyncOperationsLayer* layer = nullptr;
};

void BM_FrameWithRequestsInFlight(benchmark::State& state) {
  LayerScene scene(std::make_shared<SilentClient>());
  // The handles are held until the benchmark ends, so the caller's side of each request stays
  // alive through the timed frames.
  std::vector<FirebaseProcessHandle> handles;
  for (int i = 0; i < state.range(0); ++i) handles.push_back(scene.layer->GetObjectFromFirestore("Settings/VersionSettings"));
  for (auto _ : state) scene.runner.Step();
}
// The run with 0 requests is the baseline: its time taken from the run with 1000, divided by 1000,
// gives the cost of one waiting request per frame.
BENCHMARK(BM_FrameWithRequestsInFlight)->Arg(0)->Arg(10)->Arg(100)->Arg(1000);

void BM_DocumentReadThroughEmbeddedService(benchmark::State& state) {
  platform::Log::SetMinimumLevel(platform::LogLevel::Error);
  servers::cloud::ServiceSettings settings;
  settings.database = ":memory:";
  settings.passwordCost = servers::cloud::PasswordCost::Minimum();
  auto service = EmbeddedService::Open(settings);
  // Stored before the loop under the same path that the loop reads, so the timing covers reads of
  // an existing document.
  service->PutDocument("Settings/VersionSettings", {{"MinimumVersion", "1.2.3"}});
  // Declared after the service and therefore destroyed before it, so the layer lets go of its
  // client while the service still exists.
  LayerScene scene(std::shared_ptr<CloudClient>(service->CreateClient()));
  for (auto _ : state) {
    FirebaseProcessHandle read = scene.layer->GetObjectFromFirestore("Settings/VersionSettings");
    // Waiting for the request is not enough: a frame must also run for the layer to finish the
    // handle. The step is 0.0 so that the frame adds no game time, and the loop repeats if one
    // round does not do it.
    while (read->IsRunning()) {
      scene.layer->WaitForRequestsForTests(std::chrono::seconds(5));
      scene.runner.Step(0.0);
    }
    if (!read->Success()) state.SkipWithError("the read failed");
  }
}
BENCHMARK(BM_DocumentReadThroughEmbeddedService)->Unit(benchmark::kMicrosecond);

}  // namespace
