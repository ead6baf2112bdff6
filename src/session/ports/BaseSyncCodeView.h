#pragma once
// The sync-code screen as the player-data master drives it after a failed transfer.
class BaseSyncCodeView {
public:
  virtual ~BaseSyncCodeView() = default;
  // Back to the enter-a-code panel.
  virtual void EnterIDPressed() = 0;
};
