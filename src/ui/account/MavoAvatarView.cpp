#include "ui/account/MavoAvatarView.h"

#include "platform/toolkit/InputField.h"
#include "ui/sound/SoundMaster.h"

void MavoAvatarView::SetUsernameInputProp(const std::string& name) {
  // The field keeps the typed order; it shapes right-to-left text itself when it draws.
  if (InputFieldRef) InputFieldRef->SetTextWithoutNotify(name);
}

void MavoAvatarView::ChooseAvatar(const std::string& url) {
  AvatarView::ChooseAvatar(url);
  SoundMaster::PlayClick(ISoundPlayer::ButtonClickType::Neutral);
}
