#pragma once
// How many new user ids each network address may claim: a token bucket per address (per /64 for
// IPv6, where one host holds a whole prefix). Claims grow the credential store for good, so one
// address may make a few at once and then a few an hour. Thread-safe.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace servers::realtime {

class ClaimLimiter {
public:
  ClaimLimiter(double burst, double perHour) : _burst(burst), _perMs(perHour / 3'600'000.0) {}

  // Takes one claim for the address at this steady time; false when its budget is spent.
  bool Take(const std::string& address, std::int64_t nowMs);
  // Forgets addresses whose budget has filled up again, so the table holds only recent claimers.
  void Prune(std::int64_t nowMs);
  std::size_t Size();

  // The key of an address: IPv4 as it is, IPv6 by its first 64 bits.
  static std::string KeyOf(const std::string& address);

private:
  struct Bucket {
    double tokens = 0;
    std::int64_t atMs = 0;
  };
  double Refilled(const Bucket& bucket, std::int64_t nowMs) const;

  double _burst;
  double _perMs;
  std::mutex _mutex;
  std::unordered_map<std::string, Bucket> _buckets;
};

}  // namespace servers::realtime
