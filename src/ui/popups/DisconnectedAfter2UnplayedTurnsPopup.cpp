/*
 * Passes the given scenario on to the analytics master, and does nothing when there is no
 * instance.
 */
#include "ui/popups/DisconnectedAfter2UnplayedTurnsPopup.h"

#include "session/ports/BaseAnalyticsMaster.h"

void DisconnectedAfter2UnplayedTurnsPopup::SendDisconnectedAfter2UnplayedTurnsPopupAnalytics(
    DisconnectedAfter2UnplayedTurnsScenario scenario) {
  if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendDisconnectedAfter2UnplayedTurnsScenario(scenario);
}
