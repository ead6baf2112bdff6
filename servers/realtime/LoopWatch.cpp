/*
 * Measures how late a repeating 10 ms timer runs. Arm notes the due time and the CPU time used so
 * far; its handler compares both with the present, adds the result to the summary and arms again.
 * Start and Stop post to the timer's executor, so with a strand the summary needs no lock.
 */
#include "LoopWatch.h"

#include <boost/asio/post.hpp>

#include <ctime>
#include <sstream>

#include "platform/base/Log.h"

namespace servers::realtime {

using platform::Log;

namespace {
// Counts all threads of the process together, so over an interval it can exceed the wall time.
double ProcessCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}
}  // namespace

void LoopWatch::Start(boost::asio::any_io_executor executor) {
  _timer.emplace(executor);
  boost::asio::post(executor, [this] { Arm(); });
}

void LoopWatch::Arm() {
  _due = std::chrono::steady_clock::now() + kInterval;
  _cpuAtArm = ProcessCpuMs();
  _timer->expires_at(_due);
  _timer->async_wait([this](boost::system::error_code ec) {
    // A cancelled wait ends here without arming again.
    if (ec) return;
    double lateMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _due).count();
    double cpuMs = ProcessCpuMs() - _cpuAtArm;
    ++_summary.samples;
    // A delay counts under each bound it exceeds: 12 ms adds one to the counts for 1, 2, 5 and 10.
    for (std::size_t i = 0; i < kBoundsMs.size(); ++i)
      if (lateMs > kBoundsMs[i]) ++_summary.over[i];
    if (lateMs > kReportMs) Log::Debug("realtime: the event loop was ", lateMs, " ms late (", cpuMs, " ms of CPU)");
    if (lateMs > _summary.longestMs) {
      _summary.longestMs = lateMs;
      _summary.longestCpuMs = cpuMs;
    }
    Arm();
  });
}

std::string LoopWatch::Describe(const Summary& summary) {
  std::ostringstream out;
  out.precision(3);
  out << "the event loop's longest delay was " << summary.longestMs << " ms (" << summary.longestCpuMs
      << " ms of CPU in it and the " << kInterval.count() << " ms before); of " << summary.samples << " checks";
  for (std::size_t i = 0; i < kBoundsMs.size(); ++i) out << (i ? ", " : " ") << summary.over[i] << " over " << kBoundsMs[i] << " ms";
  return out.str();
}

void LoopWatch::Stop() {
  if (!_timer) return;
  boost::asio::post(_timer->get_executor(), [this] {
    _timer->cancel();
    Log::Info("realtime: ", Describe(_summary));
  });
}

}  // namespace servers::realtime
