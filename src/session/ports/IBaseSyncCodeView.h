#pragma once
// The sync-code screen as the player-data master drives it after a failed transfer.
class IBaseSyncCodeView {
public:
  virtual ~IBaseSyncCodeView() = default;
  // Back to the enter-a-code panel.
  virtual void EnterIDPressed() = 0;
};
