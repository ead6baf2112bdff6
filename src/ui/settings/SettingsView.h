#pragma once
// The settings screen: sound, vibration, language and online-state toggles, the single-player options,
// the support, terms and privacy pages, and the account buttons (sign-in links, sync, deletion). The
// game's screen (MavoSettingsView) overrides a few steps.
#include <functional>
#include <string>
#include <vector>

#include "core/Event.h"
#include "core/TranslateUtil.h"
#include "platform/engine/Component.h"
#include "platform/toolkit/Sprite.h"
#include "session/ports/LoginMaster.h"
#include "ui/account/LoginerBase.h"

class BaseGameSettings;
class BaseLocalStorage;
class ButtonUtil;
class DatabaseMaster;
namespace platform {
class GameObject;
}
namespace platform::toolkit {
class Image;
class Label;
}  // namespace platform::toolkit

class SettingsView : public LoginerBase {
public:
  struct FlagObject {
    TranslateUtil::LanguageName Language = TranslateUtil::LanguageName::English;
    platform::toolkit::Sprite FlagSprite;
  };

  BaseGameSettings* BaseGameSettingsRef = nullptr;  // none: BaseGameSettings::Instance
  TranslateUtil* TranslateUtilRef = nullptr;
  DatabaseMaster* DatabaseMasterRef = nullptr;
  BaseLocalStorage* LocalStorageRef = nullptr;
  LoginMaster* LoginMasterRef = nullptr;

  platform::toolkit::Label* SinglePlayersNumButtonText = nullptr;
  platform::toolkit::Label* SingleTurnTimeButtonText = nullptr;
  platform::toolkit::Label* SoundsToggleText = nullptr;
  platform::toolkit::Label* VibrateToggleText = nullptr;
  platform::toolkit::Label* ShowPlayerOnlineStateToggleText = nullptr;
  platform::toolkit::Label* LevelText = nullptr;
  std::vector<FlagObject> Flags;
  std::vector<platform::toolkit::Image*> FlagButtonImages;

  // Each may be absent.
  platform::GameObject* VibrateToggleContainer = nullptr;
  platform::GameObject* FreeSinglePlayGameRibbon = nullptr;
  platform::GameObject* SocialConnectButtonsWithAppleContainer = nullptr;
  ButtonUtil* AppleConnect = nullptr;
  ButtonUtil* AppleDisconnect = nullptr;
  ButtonUtil* SyncAccountButton = nullptr;
  ButtonUtil* EmailSync = nullptr;
  ButtonUtil* DeleteAccountButton = nullptr;

  // The support site (secure address without a trailing slash) and the support record's text form for a
  // subject; none: the subject alone.
  std::string SupportSiteURL;
  std::function<std::string(const std::string& subject)> SupportTextBuilder;

  Event<> EDisconnectFromFacebook;
  Event<> EDisconnectFromApple;
  Event<> EDeleteAccountConfirmed;
  Event<> ESyncAccountClicked;
  Event<> EEmailSyncClicked;  // the e-mail sign-in button: the e-mail login screen opens
  Event<> EShowPlayerOnlineStateClicked;

  virtual void Init();
  virtual void LoginStateChanged();
  virtual void SoundPressed();
  virtual void VibratePressed();
  virtual void ShowPlayerOnlineStatePressed();
  virtual void UpdateTranslations();
  virtual void SupportButtonClicked();
  virtual void SendSupportRequest();
  virtual void LoadTermsClicked();
  virtual void LoadPrivacyClicked();

  void LanguagePressed();
  void LevelPressed();
  void SinglePlayersNumPressed();
  void SingleTurnTimePressed();
  void SyncToFacebookClicked();
  void AppleLoginClicked();
  void DisconnectFromFBClicked();
  void DisconnectFromAppleClicked();
  void SyncAccountClicked();
  void EmailSyncClicked();
  void DeleteAccountPressed();
  void FireShowPlayerOnlineStateChangedEvent();
  void RequestLogin(LoginMaster::LoginStartSource source, bool useFacebookIfPossible, bool useAppleIfPossible);

protected:
  void OnEnable() override;
  BaseGameSettings& Settings() const;
  // The support request for a contact page path ("/contact/").
  void OpenSupportPage(const std::string& path);
  void OpenSitePage(const std::string& page);
  void RefreshToggleLabels();
  void RefreshLevelText();

  std::string _termsURL = "terms.html";
  std::string _privacyURL = "privacy.html";

private:
  void ShowLogoutPrompt(Event<>& onConfirm);
  bool _inited = false;
  EventSubscription _languageSubscription;
  EventSubscription _loginSubscription;
};
