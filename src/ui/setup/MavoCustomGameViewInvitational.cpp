/*
 * Builds the invitational request in the base class, then applies the private screen's fixed
 * settings last, to the finished request.
 */
#include "ui/setup/MavoCustomGameViewInvitational.h"

#include "game/BasePreGameData.h"
#include "ui/setup/MavoCustomGameViewPrivate.h"

std::shared_ptr<BasePreGameData> MavoCustomGameViewInvitational::CreateInvitationalPreGameData() {
  auto request = BaseCustomGameViewInvitational::CreateInvitationalPreGameData();
  MavoCustomGameViewPrivate::ApplyFixedSettings(*request);
  return request;
}
