#pragma once
// Sends the analytics events to the backend service (mavo-cloud) when it can be reached. Events wait in
// a bounded queue (the oldest are dropped first, with a count in the log) and go out in batches, one
// request in flight at a time, at most once a second: Flush is called once a frame. A batch the service
// could not be reached for is sent again later; one it refused is dropped. User properties stay local.
#include <cstddef>
#include <deque>
#include <functional>

#include "platform/cloud/CloudClient.h"
#include "services/analytics/AnalyticsSink.h"

class CloudAnalyticsSink : public AnalyticsSink {
public:
  static constexpr std::size_t MaxQueued = 1000;
  static constexpr std::size_t MaxBatch = 50;
  static constexpr double SendIntervalSeconds = 1;
  static constexpr double RetryAfterSeconds = 30;

  // client: the backend client (may be none: nothing is sent); now: seconds on a steady clock.
  CloudAnalyticsSink(platform::cloud::CloudClient* client, std::function<double()> now);

  void LogEvent(const std::string& eventName, const std::vector<Param>& params) override;
  void SetUserProperty(const std::string&, const std::string&) override {}
  void Flush() override;

  std::size_t Queued() const { return _queue.size(); }
  std::size_t Dropped() const { return _dropped; }

private:
  platform::cloud::CloudClient* _client;
  std::function<double()> _now;
  std::deque<platform::cloud::Value> _queue;
  std::size_t _inFlight = 0;  // events of the batch on its way (the front of the queue)
  platform::cloud::CloudHandle _request;
  double _nextSend = 0;
  std::size_t _dropped = 0;
};
