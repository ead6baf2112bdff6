/*
 * Builds a private-game request by letting the base class make it and then overwriting the
 * settings the player cannot choose.
 */
#include "ui/setup/MavoCustomGameViewPrivate.h"

#include "game/MavoPreGameData.h"
#include "ui/widgets/SlidingButtonView.h"

void MavoCustomGameViewPrivate::InitLocal() {
  if (SlidingButtonRef) SlidingButtonRef->Init();
}

void MavoCustomGameViewPrivate::ApplyFixedSettings(BasePreGameData& request) {
  // A request of another type has no score limit set here, but still gets the turn time and the
  // competitions.
  if (auto* mavo = dynamic_cast<MavoPreGameData*>(&request)) mavo->ScoreLimitIndex = 1;
  request.TurnTimeIndex = 1;
  request.CompetitionListing = std::vector<std::string>{"MavoHighScore", "PvPCompetition"};
}

std::shared_ptr<BasePreGameData> MavoCustomGameViewPrivate::CreatePreGameData(const std::vector<std::string>& invitees) {
  auto request = BaseCustomGameViewPrivate::CreatePreGameData(invitees);
  ApplyFixedSettings(*request);
  return request;
}
