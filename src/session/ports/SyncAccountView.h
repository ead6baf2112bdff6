#pragma once
// The account-choice popup: two player records side by side; the caller's actions keep the top one,
// keep the bottom one or cancel. Without a cancel action the popup is mandatory.
#include <functional>

#include "session/ports/IPopupView.h"

class PlayerData;

class SyncAccountView : public virtual IPopupView {
public:
  virtual void FillSyncAccount(std::function<void()> chooseTopOption, std::function<void()> chooseBottomOption,
                               std::function<void()> cancelCallback, const PlayerData& topPlayerData,
                               const PlayerData& bottomPlayerData) = 0;
  virtual void SetSyncAccountPopupState(bool pendingSyncAccountPopup, bool isSyncAccountPopupMandatory) = 0;
};
