#pragma once
// The account-choice popup, as the login master and the player-data master call it: fill it with the
// two competing records and the three answers, mark the choice pending, then show it through the
// popup manager. It opens only while the flow allows it (never during a game); a pending choice waits.
#include <functional>

#include "session/ports/IPopupView.h"

class PlayerData;

class ISyncAccountView : public virtual IPopupView {
public:
  // A choice is waiting to be shown or answered.
  bool PendingSyncAccountPopup = false;

  // No cancelCallback: the mandatory layout, which ends only with one of the two records.
  virtual void FillSyncAccount(std::function<void()> chooseTopOption, std::function<void()> chooseBottomOption,
                               std::function<void()> cancelCallback, const PlayerData& topPlayerData,
                               const PlayerData& bottomPlayerData) = 0;
  virtual void SetSyncAccountPopupState(bool pendingSyncAccountPopup, bool isSyncAccountPopupMandatory) = 0;
  // By the flow controller: true on entering the menu, false on entering a game.
  virtual void SetIsSyncAccountPopupDisplayAllowed(bool allowed) = 0;
};
