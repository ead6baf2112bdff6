/*
 * Adapts the common settings screen to this game: the sound state is shown with pictures, and the
 * language button names the other language. SettingsView::Init calls UpdateTranslations virtually,
 * so the version here runs at start-up and after each language change, in place of the base one.
 */
#include "ui/settings/MavoSettingsView.h"

#include "core/BaseGameSettings.h"
#include "platform/engine/GameObject.h"
#include "platform/phone/UrlOpener.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "ui/widgets/RTLHelper.h"

using Language = TranslateUtil::LanguageName;

void MavoSettingsView::Init() {
  SettingsView::Init();
  UpdateSoundButton();
}

// Redraws from the stored state, so it must run after SetSoundsOn. The released and pressed
// sprites change together, and one icon is visible at a time.
void MavoSettingsView::UpdateSoundButton() {
  const bool on = Settings().SoundsOn();
  if (SoundOnImage) SoundOnImage->SetActive(on);
  if (SoundOffImage) SoundOffImage->SetActive(!on);
  if (SoundButtonImage) SoundButtonImage->SetSprite(on ? GreenButtonUpSprite : RedButtonUpSprite);
  if (SoundButton) SoundButton->SetPressedSprite(on ? GreenButtonDownSprite : RedButtonDownSprite);
}

void MavoSettingsView::SoundPressed() {
  BaseGameSettings& settings = Settings();
  settings.SetSoundsOn(!settings.SoundsOn());
  UpdateSoundButton();
}

void MavoSettingsView::UpdateTranslations() {
  if (!LanguageText) return;
  // English gives Hebrew; Hebrew or another language gives English.
  const Language target = TranslateUtil::CurrentLanguage() == Language::English ? Language::Hebrew : Language::English;
  const std::string name = TranslateUtil::TranslateByLanguageName("languagename", target);
  LanguageText->SetText(RTLHelper::HasRightToLeftLetter(name) ? RTLHelper::GetRTLString(name, false) : name);
}

void MavoSettingsView::SendSupportRequest() { OpenSupportPage("/mavo-support/"); }

void MavoSettingsView::GameRulesPressed() {
  platform::UrlOpener::OpenURL(TranslateUtil::CurrentLanguage() == Language::Hebrew ? HebrewRulesURL : RulesURL);
}

void MavoSettingsView::GoToFacebookGroup() { platform::UrlOpener::OpenURL(CommunityGroupURL); }
