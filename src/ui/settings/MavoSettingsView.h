#pragma once
// The game's settings screen: the sound button shows its state by colour and icon, the language button
// names the language it switches to, and support goes to the game's own page.
#include <string>

#include "platform/toolkit/Sprite.h"
#include "ui/settings/SettingsView.h"

namespace platform::toolkit {
class Button;
}

class MavoSettingsView : public SettingsView {
public:
  platform::GameObject* SoundOffImage = nullptr;
  platform::GameObject* SoundOnImage = nullptr;
  platform::toolkit::Button* SoundButton = nullptr;
  platform::toolkit::Image* SoundButtonImage = nullptr;
  platform::toolkit::Sprite GreenButtonUpSprite, GreenButtonDownSprite, RedButtonUpSprite, RedButtonDownSprite;
  platform::toolkit::Label* LanguageText = nullptr;
  platform::toolkit::Label* PlayersNumTranslateText = nullptr;  // kept for the scene; not written

  std::string HebrewRulesURL;
  std::string RulesURL;
  std::string CommunityGroupURL;

  void Init() override;
  void LoginStateChanged() override {}
  void LoginRequestFinished(bool) override {}
  void SoundPressed() override;
  void UpdateTranslations() override;
  void SendSupportRequest() override;

  void GameRulesPressed();
  void PrivacyClicked() {}
  void GoToFacebookGroup();

private:
  void UpdateSoundButton();
};
