#pragma once
// The game's avatar screen: the name goes into the game's own field, and choosing a picture clicks.
#include <string>

#include "ui/account/AvatarView.h"

class MavoAvatarView : public AvatarView {
public:
  platform::toolkit::InputField* InputFieldRef = nullptr;

  void SetUsernameInputProp(const std::string& name) override;
  void ChooseAvatar(const std::string& url) override;
};
