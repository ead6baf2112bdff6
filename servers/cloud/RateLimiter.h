#pragma once
// Counts attempts per key in a fixed window; thread-safe. Old windows are dropped as it goes.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace servers::cloud {

class RateLimiter {
public:
  RateLimiter(int limit, std::int64_t windowMs) : _limit(limit), _windowMs(windowMs) {}

  // Counts one attempt; false when the key has used up its window.
  bool Take(const std::string& key, std::int64_t nowMs) {
    std::lock_guard lock(_mutex);
    if (_buckets.size() > 100'000) Prune(nowMs);
    Bucket& bucket = _buckets[key];
    if (nowMs - bucket.start >= _windowMs || nowMs < bucket.start) bucket = {nowMs, 0};
    if (bucket.count >= _limit) return false;
    ++bucket.count;
    return true;
  }

private:
  struct Bucket {
    std::int64_t start = 0;
    int count = 0;
  };
  void Prune(std::int64_t nowMs) {
    for (auto it = _buckets.begin(); it != _buckets.end();)
      it = nowMs - it->second.start >= _windowMs ? _buckets.erase(it) : std::next(it);
  }
  std::mutex _mutex;
  int _limit;
  std::int64_t _windowMs;
  std::unordered_map<std::string, Bucket> _buckets;
};

}  // namespace servers::cloud
