#pragma once
// The table's card tween engine, as the host's computer-player pacing sees it: a computer move waits
// while cards are still flying (never longer than the pacing's cap). The table layer's PeltoTweener
// offers it as PeltoTweener::Queue().
class IPeltoTweener {
public:
  virtual ~IPeltoTweener() = default;

  // True while any card tween (delayed or running) is queued.
  virtual bool AnyTweensRunning() const = 0;
};
