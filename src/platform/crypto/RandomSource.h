#pragma once
// Uniform random numbers behind one interface, so tests can fix every draw.
//
// SeededRandom is xoshiro256** seeded through SplitMix64 and maps its 64-bit outputs to numbers with
// fixed integer arithmetic: the same seed gives the same sequence on every machine and compiler.
// The system source draws its seed from the operating system's cryptographic generator.
#include <cstdint>
#include <memory>

namespace platform {

class IRandomSource {
public:
  virtual ~IRandomSource() = default;

  // The next raw 64 bits; everything else is built from these.
  virtual std::uint64_t NextU64() = 0;

  // Uniform on the closed interval [0, 1]: both ends can occur.
  float Value01();
  // Uniform integer in [min, maxExclusive); min when the range is empty (maxExclusive <= min).
  int Range(int min, int maxExclusive);
  // Uniform float in [min, max].
  float Range(float min, float max);
  // Uniform integer in [0, maxExclusive); 0 when maxExclusive <= 0.
  int Next(int maxExclusive);
};

class SeededRandom : public IRandomSource {
public:
  explicit SeededRandom(std::uint64_t seed);
  std::uint64_t NextU64() override;

private:
  std::uint64_t _state[4];
};

// Seeded once from the operating system's cryptographic generator.
class SystemRandom : public IRandomSource {
public:
  SystemRandom();
  std::uint64_t NextU64() override;

private:
  SeededRandom _generator;
};

// The process-wide source used by game code; a SystemRandom until a test or start-up replaces it.
// Setting none restores a fresh SystemRandom.
IRandomSource& CurrentRandom();
void SetCurrentRandom(std::shared_ptr<IRandomSource> source);

// Installs a source for one scope (tests) and puts the previous one back.
class ScopedRandom {
public:
  explicit ScopedRandom(std::shared_ptr<IRandomSource> source);
  explicit ScopedRandom(std::uint64_t seed);
  ~ScopedRandom();
  ScopedRandom(const ScopedRandom&) = delete;
  ScopedRandom& operator=(const ScopedRandom&) = delete;

private:
  std::shared_ptr<IRandomSource> _previous;
};

}  // namespace platform
