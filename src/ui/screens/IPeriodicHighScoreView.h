#pragma once
// What the profile strip asks of the high-score screen: a refresh, unless one is pending.
class IPeriodicHighScoreView {
public:
  virtual ~IPeriodicHighScoreView() = default;
  virtual void RefreshRequested() = 0;
};
