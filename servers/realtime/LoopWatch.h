#pragma once
// Internal to servers/realtime: how late the I/O threads run a timer due every few milliseconds,
// i.e. the longest time no thread was free to run a handler. A delay with little CPU in it was
// the process waiting (descheduled, blocked in a call); one with CPU was work on the loop.
// Delays over kReportMs are logged at debug level as they happen; Stop() logs the longest.
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstdint>
#include <optional>

namespace servers::realtime {

class LoopWatch {
public:
  static constexpr std::chrono::milliseconds kInterval{10};
  static constexpr double kReportMs = 20;

  struct Summary {
    double longestMs = 0;       // beyond the interval
    double longestCpuMs = 0;    // the process's CPU time in that interval and its delay
    std::uint64_t delays = 0;   // over kReportMs
  };

  // Not thread-safe: Start and Stop from the thread that owns the server, the rest on executor.
  void Start(boost::asio::any_io_executor executor);
  // Posts to the executor: cancel the timer and log the summary (before a shutdown's own burst
  // of work can count as a delay).
  void Stop();

private:
  void Arm();

  std::optional<boost::asio::steady_timer> _timer;
  std::chrono::steady_clock::time_point _due;
  double _cpuAtArm = 0;
  Summary _summary;
};

}  // namespace servers::realtime
