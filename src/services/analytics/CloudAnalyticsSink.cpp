/*
 * Queues events as backend values and sends them from Flush, which polls the request handle
 * instead of waiting on it. The first _inFlight queue entries belong to the running request and
 * stay queued until its result is known.
 */
#include "services/analytics/CloudAnalyticsSink.h"

#include <algorithm>

#include "platform/base/Log.h"

namespace cloud = platform::cloud;

CloudAnalyticsSink::CloudAnalyticsSink(cloud::CloudClient* client, std::function<double()> now)
    : _client(client), _now(std::move(now)) {}

void CloudAnalyticsSink::LogEvent(const std::string& eventName, const std::vector<Param>& params) {
  if (!_client) return;
  cloud::Value::List list;
  for (const Param& param : params) {
    cloud::Fields entry{{"name", param.ParamName}};
    if (param.ParamType == BaseAnalyticsMaster::ParamTypes::Long) entry.Set("long", param.ParamValLong);
    else if (param.ParamType == BaseAnalyticsMaster::ParamTypes::Double) entry.Set("double", param.ParamValDbl);
    else if (param.ParamValStr) entry.Set("string", *param.ParamValStr);
    else entry.Set("string", nullptr);
    list.emplace_back(std::move(entry));
  }
  _queue.emplace_back(cloud::Fields{{"event", eventName}, {"params", std::move(list)}});
  // The batch on its way stays at the front; only events that wait are dropped.
  while (_queue.size() > MaxQueued && _queue.size() > _inFlight) {
    // Removes the oldest waiting event: with 1000 queued and 50 in flight, one more event erases
    // index 50.
    _queue.erase(_queue.begin() + static_cast<std::ptrdiff_t>(_inFlight));
    if (++_dropped % 100 == 1) platform::Log::Warning("analytics: the backend is not keeping up; ", _dropped, " events dropped");
  }
}

void CloudAnalyticsSink::Flush() {
  if (!_client) return;
  if (_request) {
    if (!_request->Done()) return;
    const cloud::CloudResult& result = _request->Result();
    // Only these three errors keep the batch for another try; after success or another error it is
    // erased, so a refused batch cannot block the queue.
    if (result.Ok() || (result.error != cloud::CloudError::Network && result.error != cloud::CloudError::RateLimited &&
                        result.error != cloud::CloudError::NotReady)) {
      if (!result.Ok()) platform::Log::Warning("analytics: the backend refused ", _inFlight, " events: ", result.message);
      _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(_inFlight));
    } else {
      _nextSend = _now() + RetryAfterSeconds;  // not reachable now: the same batch goes again later
    }
    // A batch kept for retry becomes ordinary waiting events again: they can be trimmed, and the
    // next batch may include newer ones.
    _inFlight = 0;
    _request.reset();
  }
  if (_queue.empty() || _now() < _nextSend) return;
  if (_client->GetReadiness() != cloud::Readiness::Available) return;
  _inFlight = std::min(_queue.size(), MaxBatch);
  // Sends copies; the originals stay queued in case of a retry.
  _request = _client->LogAnalytics(cloud::Value::List(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(_inFlight)));
  _nextSend = std::max(_nextSend, _now() + SendIntervalSeconds);
}
