#pragma once
// The rate-us prompt, as far as the game session counts down to it. The UI layer's RateUsView
// implements it.
#include <cstdint>

class IRateUsView {
public:
  virtual ~IRateUsView() = default;
  // Games still to finish before the prompt (stored as "FinishedGamesNeedUntilRateUsKey").
  virtual std::int32_t FinishedGamesNeededUntilRateUs() const = 0;
  virtual void SetFinishedGamesNeededUntilRateUs(std::int32_t value) = 0;
};
