#pragma once
// The rate-us prompt, as far as the game session counts down to it.
#include <cstdint>

class RateUsView {
public:
  virtual ~RateUsView() = default;
  // Games still to finish before the prompt (stored as "FinishedGamesNeedUntilRateUsKey").
  virtual std::int32_t FinishedGamesNeededUntilRateUs() const = 0;
  virtual void SetFinishedGamesNeededUntilRateUs(std::int32_t value) = 0;
};
