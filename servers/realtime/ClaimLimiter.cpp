/*
 * Keeps one bucket per key and refills it from the elapsed time whenever Take or Prune looks at
 * it, so no timer runs.
 */
#include "ClaimLimiter.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>

namespace servers::realtime {

std::string ClaimLimiter::KeyOf(const std::string& address) {
  boost::system::error_code ec;
  auto parsed = boost::asio::ip::make_address(address, ec);
  // Text that does not parse is its own key, so connections whose address is "?" share one bucket.
  if (ec || !parsed.is_v6()) return address;
  auto v6 = parsed.to_v6();
  if (v6.is_v4_mapped()) return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6).to_string();
  auto bytes = v6.to_bytes();
  std::fill(bytes.begin() + 8, bytes.end(), 0);
  return boost::asio::ip::address_v6(bytes).to_string() + "/64";
}

double ClaimLimiter::Refilled(const Bucket& bucket, std::int64_t nowMs) const {
  // At 6 per hour, 600,000 ms add one token; a time before atMs adds none.
  return std::min(_burst, bucket.tokens + static_cast<double>(std::max<std::int64_t>(0, nowMs - bucket.atMs)) * _perMs);
}

bool ClaimLimiter::Take(const std::string& address, std::int64_t nowMs) {
  std::lock_guard lock(_mutex);
  auto [it, added] = _buckets.try_emplace(KeyOf(address), Bucket{_burst, nowMs});
  Bucket& bucket = it->second;
  bucket.tokens = Refilled(bucket, nowMs);
  bucket.atMs = nowMs;
  // A refusal keeps the refilled fraction, so retrying does not postpone the next token.
  if (bucket.tokens < 1) return false;
  bucket.tokens -= 1;
  return true;
}

void ClaimLimiter::Prune(std::int64_t nowMs) {
  std::lock_guard lock(_mutex);
  for (auto it = _buckets.begin(); it != _buckets.end();) {
    // A full bucket equals the one Take would create, so erasing it changes no answer.
    if (Refilled(it->second, nowMs) >= _burst) it = _buckets.erase(it);
    else ++it;
  }
}

std::size_t ClaimLimiter::Size() {
  std::lock_guard lock(_mutex);
  return _buckets.size();
}

}  // namespace servers::realtime
