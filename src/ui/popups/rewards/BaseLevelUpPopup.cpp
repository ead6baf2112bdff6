/*
 * Shows the level, plays the level-up sound on opening and turns the two button presses into
 * events; closing the popup is left to the subscribers.
 */
#include "ui/popups/rewards/BaseLevelUpPopup.h"

#include "core/TranslateUtil.h"
#include "platform/toolkit/Label.h"
#include "session/ports/ISoundPlayer.h"

void BaseLevelUpPopup::ShowLevel(std::int32_t level) {
  if (LevelUpText) LevelUpText->SetText(TranslateUtil::GetCoinString(level, false));
}

void BaseLevelUpPopup::Fill(std::int32_t level, const std::string& /*reward*/) { ShowLevel(level); }

bool BaseLevelUpPopup::ShowPopup() {
  // The sound starts before the base call and does not depend on its result.
  if (ISoundPlayer::Instance) ISoundPlayer::Instance->PlayNamedSound(ISoundPlayer::SoundName::LevelUp);
  return BasePopupView::ShowPopup();
}

void BaseLevelUpPopup::LevelUpContinuePressed() { ELevelUpPopupClosed(); }

void BaseLevelUpPopup::LevelUpDoubleRewardPressed() { ELevelUpDoubleRewardPressed(LevelUpRewardLocation); }
