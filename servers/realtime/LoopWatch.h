#pragma once
// Internal to servers/realtime: how late the I/O threads run a timer due every few milliseconds,
// i.e. how long no thread was free to run a handler. A delay with little CPU in it was the
// process waiting (descheduled, blocked in a call); one with CPU was work on the loop. A message
// waits about this long at least once on its way through, so the counts are its share of the
// tail. Delays over kReportMs are logged at debug level as they happen; Stop() logs the summary.
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace servers::realtime {

class LoopWatch {
public:
  static constexpr std::chrono::milliseconds kInterval{10};
  static constexpr double kReportMs = 20;
  static constexpr std::array<double, 6> kBoundsMs{1, 2, 5, 10, 20, 50};

  struct Summary {
    double longestMs = 0;     // beyond the interval
    double longestCpuMs = 0;  // the process's CPU time in that interval and its delay
    std::uint64_t samples = 0;
    std::array<std::uint64_t, kBoundsMs.size()> over{};  // delays over each bound
  };

  // Start from the thread that owns the server, before the I/O threads run; give it a strand when
  // several threads run the context, since Stop posts to the same executor.
  void Start(boost::asio::any_io_executor executor);
  // Posts to the executor: cancel the timer and log the summary (before a shutdown's own burst
  // of work can count as a delay).
  void Stop();

  static std::string Describe(const Summary& summary);

private:
  void Arm();

  std::optional<boost::asio::steady_timer> _timer;
  std::chrono::steady_clock::time_point _due;
  double _cpuAtArm = 0;
  Summary _summary;
};

}  // namespace servers::realtime
