/*
 * Builds bounded integers and floats from raw 64-bit draws and manages one replaceable
 * process-wide source. The number helpers all rest on the virtual NextU64; SystemRandom forwards
 * it to a SeededRandom whose seed comes from SecureRandomBytes. g_mutex guards the shared slot,
 * not the draws made through the reference that CurrentRandom returns.
 */
#include "platform/crypto/RandomSource.h"

#include <mutex>

#include "platform/crypto/SecureRandom.h"

namespace platform {
namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// k must be 1 to 63, since shifting by 64 is undefined.
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t SecureSeed() {
  std::uint64_t seed = 0;
  SecureRandomBytes(&seed, sizeof seed);
  return seed;
}

std::mutex g_mutex;
std::shared_ptr<IRandomSource>& CurrentSlot() {
  static std::shared_ptr<IRandomSource> current = std::make_shared<SystemRandom>();
  return current;
}

}  // namespace

float IRandomSource::Value01() {
  // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 makes both 0 and 1 reachable.
  constexpr std::uint32_t kMax = (1u << 24) - 1;
  return static_cast<float>(static_cast<std::uint32_t>(NextU64() >> 40)) / static_cast<float>(kMax);
}

int IRandomSource::Next(int maxExclusive) { return Range(0, maxExclusive); }

int IRandomSource::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Widening before the subtraction avoids int overflow: -2000000000 to 2000000000 gives a span of
  // 4000000000.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  // Lemire's multiply-and-reject: unbiased, and the same on every platform.
  const std::uint64_t threshold = (0 - span) % span;
  for (;;) {
    const unsigned __int128 product = static_cast<unsigned __int128>(NextU64()) * span;
    // The product's high half is the offset, 0 to span - 1. A low half under 2^64 mod span is
    // drawn again; for a span of 6, that rejects 0 to 3.
    if (static_cast<std::uint64_t>(product) >= threshold)
      return static_cast<int>(min + static_cast<std::int64_t>(product >> 64));
  }
}

float IRandomSource::Range(float min, float max) { return min + (max - min) * Value01(); }

SeededRandom::SeededRandom(std::uint64_t seed) {
  // Each call advances the local seed. The four words therefore differ, and the state cannot be
  // all zero, which xoshiro256** could never leave.
  for (std::uint64_t& word : _state) word = SplitMix64(seed);
}

std::uint64_t SeededRandom::NextU64() {
  // xoshiro256** (Blackman and Vigna).
  const std::uint64_t result = Rotl(_state[1] * 5, 7) * 9;
  const std::uint64_t t = _state[1] << 17;
  _state[2] ^= _state[0];
  _state[3] ^= _state[1];
  _state[1] ^= _state[2];
  _state[0] ^= _state[3];
  _state[2] ^= t;
  _state[3] = Rotl(_state[3], 45);
  return result;
}

SystemRandom::SystemRandom() : _generator(SecureSeed()) {}

std::uint64_t SystemRandom::NextU64() { return _generator.NextU64(); }

IRandomSource& CurrentRandom() {
  std::lock_guard lock(g_mutex);
  return *CurrentSlot();
}

void SetCurrentRandom(std::shared_ptr<IRandomSource> source) {
  std::lock_guard lock(g_mutex);
  CurrentSlot() = source ? std::move(source) : std::make_shared<SystemRandom>();
}

ScopedRandom::ScopedRandom(std::shared_ptr<IRandomSource> source) {
  {
    // This block must release the mutex before SetCurrentRandom locks it again, or the thread
    // would deadlock.
    std::lock_guard lock(g_mutex);
    _previous = CurrentSlot();
  }
  SetCurrentRandom(std::move(source));
}

ScopedRandom::ScopedRandom(std::uint64_t seed) : ScopedRandom(std::make_shared<SeededRandom>(seed)) {}

// Nested scopes must end in reverse order, because each restores the source it found.
ScopedRandom::~ScopedRandom() { SetCurrentRandom(std::move(_previous)); }

}  // namespace platform
