/*
 * Runs the backend service inside the process and connects a ProtocolClient to it without sockets.
 * Requests, the channel opening and outgoing frames are posted to one JobThread, which keeps them
 * in call order and off the caller's thread. Each transport shares ownership of the service, and a
 * sweeper thread cleans up periodically until the service is destroyed.
 */
#include "platform/cloud/EmbeddedClient.h"

#include <filesystem>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/base/Log.h"
#include "platform/cloud/JobThread.h"
#include "platform/cloud/ProtocolClient.h"
#include "platform/cloud/WireFormat.h"

namespace platform::cloud {

namespace {

class EmbeddedTransport : public CloudTransport {
public:
  explicit EmbeddedTransport(std::shared_ptr<EmbeddedService> service) : _service(std::move(service)) {}
  ~EmbeddedTransport() override {
    _jobs.reset();  // joins: no job runs after this
    // _channel belongs to the job thread, so it is touched here only after the join.
    if (_channel) _channel->Close();
  }

  // A null service means the store did not open. ProtocolClient then sends no request and starts
  // no channel, so the jobs below never dereference the null pointer.
  Readiness CheckReadiness() override { return _service ? Readiness::Available : Readiness::UnavailableStore; }

  void Request(ApiCall call, std::function<void(int, std::string)> done) override {
    // JobThread calls either run or cancel, and both need the callback, so they share one copy. A
    // cancelled request reports status 0, which ProtocolClient turns into a Network error.
    auto shared = std::make_shared<std::function<void(int, std::string)>>(std::move(done));
    _jobs->Post({[this, call = std::move(call), shared] {
                   servers::cloud::ApiResponse response =
                       _service->Service().Handle({call.target, call.body, call.bearer, "embedded"});
                   (*shared)(response.status, std::move(response.body));
                 },
                 [shared] { (*shared)(0, "the client was closed"); }});
  }

  void StartChannel(std::function<void(std::string)> onFrame, std::function<void(bool)> onState) override {
    _jobs->Post({[this, onFrame = std::move(onFrame), onState = std::move(onState)] {
                   // _channel is set before onState(true), because that call makes the client send
                   // its subscriptions; SendFrame queues them behind this job, so they run with
                   // _channel already set.
                   _channel = _service->Service().OpenChannel(onFrame, "embedded");
                   onState(true);
                 },
                 nullptr});
  }

  void SendFrame(std::string frame) override {
    _jobs->Post({[this, frame = std::move(frame)] {
                   if (_channel) _channel->HandleFrame(frame);
                 },
                 nullptr});
  }

private:
  std::shared_ptr<EmbeddedService> _service;
  std::shared_ptr<servers::cloud::Channel> _channel;  // job thread only
  std::unique_ptr<JobThread> _jobs = std::make_unique<JobThread>();
};

}  // namespace

// Sweeps expired registrations and due deletions now and then.
struct EmbeddedService::Worker {
  explicit Worker(servers::cloud::CloudService& service)
      : thread([this, &service] {
          std::unique_lock lock(mutex);
          while (!stopping) {
            wake.wait_for(lock, std::chrono::seconds(30), [&] { return stopping; });
            if (stopping) break;
            // The lock is released during the sweep so that the destructor can set stopping
            // meanwhile; the loop condition then sees it without another wait.
            lock.unlock();
            service.Sweep();
            lock.lock();
          }
        }) {}
  ~Worker() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    thread.join();
  }
  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  // Declared last: members initialise in this order, and the thread uses the mutex, the condition
  // variable and the flag at once.
  std::thread thread;
};

std::shared_ptr<EmbeddedService> EmbeddedService::Open(servers::cloud::ServiceSettings settings, std::string* error) {
  // The private constructor rules out make_shared. Ownership by a shared_ptr is what
  // shared_from_this in CreateClient needs.
  std::shared_ptr<EmbeddedService> embedded(new EmbeddedService());
  embedded->_service = servers::cloud::CloudService::Open(std::move(settings), error);
  if (!embedded->_service) return nullptr;
  embedded->_sweeper = std::make_unique<Worker>(*embedded->_service);
  return embedded;
}

// The sweeper holds a reference to the service, so its thread is joined before _service goes.
EmbeddedService::~EmbeddedService() { _sweeper.reset(); }

std::unique_ptr<CloudClient> EmbeddedService::CreateClient() {
  return std::make_unique<ProtocolClient>(std::make_unique<EmbeddedTransport>(shared_from_this()));
}

void EmbeddedService::PutDocument(const std::string& path, const Fields& fields) {
  Json wire = ToWire(fields);
  _service->GetStore().Transact(true, [&](servers::cloud::Transaction& tx) { tx.Put(path, wire); });
}

std::unique_ptr<CloudClient> MakeEmbeddedClient(const std::string& databasePath) { return MakeEmbeddedClient(databasePath, {}); }

std::unique_ptr<CloudClient> MakeEmbeddedClient(const std::string& databasePath, std::function<std::int64_t()> clock) {
  // For "data/backend.db" the outbox becomes "data/mail-outbox"; ":memory:" names no folder, so
  // mailOutbox keeps its default.
  servers::cloud::ServiceSettings settings;
  settings.database = databasePath;
  settings.clock = std::move(clock);
  // Recovery messages wait beside the data, for the player or a mailer to pick up.
  if (databasePath != ":memory:")
    settings.mailOutbox = (std::filesystem::path(databasePath).parent_path() / "mail-outbox").string();
  std::string error;
  auto service = EmbeddedService::Open(settings, &error);
  if (!service) Log::Error("cloud: the embedded backend could not open its store: ", error);
  return std::make_unique<ProtocolClient>(std::make_unique<EmbeddedTransport>(service));
}

}  // namespace platform::cloud
