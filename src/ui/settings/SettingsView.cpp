/*
 * Changes the stored settings on button presses and redraws the labels from them. A press reads
 * the current value, stores the next one, refreshes the screen and, for some settings, sends an
 * analytics event. Login, logout and account actions are not carried out here but raised as events
 * for others to handle. Init has to run once the references are set: it draws the first state and
 * subscribes to language and login changes. Labels, buttons and containers may be null and are
 * then skipped.
 */
#include "ui/settings/SettingsView.h"

#include <algorithm>
#include <memory>

#include "core/BaseGameSettings.h"
#include "core/BaseLocalStorage.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/phone/UrlOpener.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/IPopupManager.h"
#include "session/ports/PopupData.h"
#include "ui/widgets/ButtonUtil.h"

namespace {

using Setting = BaseAnalyticsMaster::SettingsScreenSettings;

void SetLabel(platform::toolkit::Label* label, std::string text) {
  if (label) label->SetText(std::move(text));
}

void SendSettingChanged(Setting setting, const std::string& value) {
  if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendSettingChangedEvent(setting, value);
}

// Fixed English text for analytics, unlike OnOff, which gives the translated word for the screen.
std::string Truth(bool value) { return value ? "True" : "False"; }

std::string OnOff(bool value) { return TranslateUtil::Translate(value ? "on" : "off"); }

void SetShown(platform::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

void SetShown(ButtonUtil* button, bool shown) {
  if (button) button->Object().SetActive(shown);
}

void SetInteractable(ButtonUtil* button, bool interactable) {
  if (button) button->SetInteractable(interactable);
}

// A request whose confirm button closes it first (by request), then runs next.
std::shared_ptr<PopupData> ClosingRequest(std::function<void()> next) {
  auto data = std::make_shared<PopupData>();
  // The action is stored inside data itself, so a strong pointer here would form a cycle and the
  // data would never be freed.
  std::weak_ptr<PopupData> weak = data;
  data->ConfirmAction = [weak, next = std::move(next)] {
    // Closing comes before next, so a popup opened by next is not the one closed. If data is gone
    // or there is no manager, next still runs.
    if (auto self = weak.lock(); self && IPopupManager::Instance) IPopupManager::Instance->ClosePopup(*self);
    next();
  };
  return data;
}

void Show(std::shared_ptr<PopupData> data) {
  if (IPopupManager::Instance) IPopupManager::Instance->ShowPopup(std::move(data), false);
}

}  // namespace

// One of the two must be set before the settings are used, as the fallback is dereferenced without
// a check.
BaseGameSettings& SettingsView::Settings() const {
  return BaseGameSettingsRef ? *BaseGameSettingsRef : *BaseGameSettings::Instance;
}

void SettingsView::Init() {
  SetShown(VibrateToggleContainer, true);
  SetShown(SocialConnectButtonsWithAppleContainer, false);
  UpdateTranslations();
  LoginStateChanged();
  // Held by the view, so a destroyed screen is never called.
  _languageSubscription = TranslateUtil::ELanguageChanged.Attach([this] { UpdateTranslations(); });
  // LoginMasterRef must be set before Init; otherwise login changes do not reach this screen.
  if (LoginMasterRef) _loginSubscription = LoginMasterRef->ELoginPublicStateChanged.Attach([this] { LoginStateChanged(); });
  _inited = true;
}

void SettingsView::OnEnable() {
  // The object may be enabled before Init, while its references are still unset; afterwards each
  // showing picks up settings changed elsewhere.
  if (_inited) UpdateTranslations();
}

void SettingsView::RefreshToggleLabels() {
  BaseGameSettings& settings = Settings();
  SetLabel(SoundsToggleText, OnOff(settings.SoundsOn()));
  SetLabel(VibrateToggleText, OnOff(settings.VibrateOn()));
  SetLabel(ShowPlayerOnlineStateToggleText, OnOff(settings.ShowPlayerOnlineState()));
}

void SettingsView::RefreshLevelText() {
  const std::int32_t level = Settings().DifficultyLevel();
  const char* key = level == 0 ? "easy" : level == 1 ? "pro" : nullptr;
  SetLabel(LevelText, key ? TranslateUtil::Translate(key, TranslateUtil::TextStyleName::Title) : std::string());
}

void SettingsView::UpdateTranslations() {
  BaseGameSettings& settings = Settings();
  const std::vector<std::int32_t>& times = settings.GameTimesLowToHigh;
  const std::int32_t index = settings.SingleTurnTimeIndex();
  // An index outside the list leaves the label with its old text.
  if (index >= 0 && index < static_cast<std::int32_t>(times.size()))
    SetLabel(SingleTurnTimeButtonText, std::to_string(times[static_cast<std::size_t>(index)]));
  RefreshToggleLabels();
  RefreshLevelText();
  const TranslateUtil::LanguageName language = TranslateUtil::CurrentLanguage();
  for (const FlagObject& flag : Flags) {
    if (flag.Language != language) continue;
    for (platform::toolkit::Image* image : FlagButtonImages)
      if (image) image->SetSprite(flag.FlagSprite);
  }
  const std::int32_t players = settings.SinglePlayersNum();
  SetLabel(SinglePlayersNumButtonText, std::to_string(players));
  SetShown(FreeSinglePlayGameRibbon, players == 2 && settings.TypeOfEconomy == BaseGameSettings::EconomyType::Coin);
}

// Linked needs both a login and the storage's permission. Signed out, the connect button is
// visible but disabled and disconnect is hidden; this method shows just one of the two.
void SettingsView::LoginStateChanged() {
  const bool signedIn = LoginMasterRef && LoginMasterRef->LoginPublicState() == LoginMaster::LoginPublicStates::LoggedIn;
  const bool linked = signedIn && LocalStorageRef && LocalStorageRef->AllowAppleConnection();
  SetShown(AppleDisconnect, linked);
  SetShown(AppleConnect, !linked);
  SetInteractable(AppleConnect, signedIn);
  SetInteractable(SyncAccountButton, signedIn);
  SetInteractable(EmailSync, signedIn);  // the service checks an e-mail login under the device's session
  SetInteractable(DeleteAccountButton, signedIn);
}

void SettingsView::SoundPressed() {
  BaseGameSettings& settings = Settings();
  const bool on = !settings.SoundsOn();
  settings.SetSoundsOn(on);
  RefreshToggleLabels();
  SendSettingChanged(Setting::Sound, Truth(on));
}

void SettingsView::VibratePressed() {
  BaseGameSettings& settings = Settings();
  const bool on = !settings.VibrateOn();
  settings.SetVibrateOn(on);
  RefreshToggleLabels();
  SendSettingChanged(Setting::Vibrate, Truth(on));
}

void SettingsView::ShowPlayerOnlineStatePressed() {
  BaseGameSettings& settings = Settings();
  const bool on = !settings.ShowPlayerOnlineState();
  settings.SetShowPlayerOnlineState(on);
  RefreshToggleLabels();
  SendSettingChanged(Setting::ShowPlayerOnlineState, Truth(on));
  EShowPlayerOnlineStateClicked();
}

void SettingsView::FireShowPlayerOnlineStateChangedEvent() { EShowPlayerOnlineStateClicked(); }

// Moves to the next supported language and wraps at the end: with English and Hebrew, Hebrew leads
// back to English. A current language not in the list stays as it is. The screen's texts follow
// through the subscription made in Init.
void SettingsView::LanguagePressed() {
  const std::vector<TranslateUtil::LanguageName>& languages = Settings().SupportedLanguages;
  const auto found = std::find(languages.begin(), languages.end(), TranslateUtil::CurrentLanguage());
  if (found != languages.end()) {
    auto next = std::next(found);
    if (next == languages.end()) next = languages.begin();
    if (TranslateUtilRef) TranslateUtilRef->SetCurrentLanguage(*next);
  }
  // Read back after the change, so the event names the language in force even when nothing was
  // switched.
  SendSettingChanged(Setting::Language, EnumToText(TranslateUtil::CurrentLanguage()));
}

void SettingsView::SinglePlayersNumPressed() {
  BaseGameSettings& settings = Settings();
  // With fewer than three seats there is nothing to cycle through.
  if (settings.AvailableSeats >= 3) {
    const std::int32_t n = settings.SinglePlayersNum();
    const std::int32_t span = settings.AvailableSeats - 1;
    // Cycles from 2 up to AvailableSeats. With 4 seats span is 3: 2 gives 1 % 3 + 2 = 3, 3 gives
    // 4, and 4 gives 3 % 3 + 2 = 2. Adding span keeps the remainder from going negative: a stored
    // 0 gives 4.
    settings.SetSinglePlayersNum(((n - 1) % span + span) % span + 2);
  } else {
    settings.SetSinglePlayersNum(2);
  }
  UpdateTranslations();
}

void SettingsView::SingleTurnTimePressed() {
  BaseGameSettings& settings = Settings();
  const auto count = static_cast<std::int32_t>(settings.GameTimesLowToHigh.size());
  // The last index wraps to 0; the count check avoids a division by zero on an empty list.
  if (count > 0) settings.SetSingleTurnTimeIndex((settings.SingleTurnTimeIndex() + 1) % count);
  UpdateTranslations();
}

void SettingsView::LevelPressed() {
  BaseGameSettings& settings = Settings();
  const auto count = static_cast<std::int32_t>(settings.SinglePlayerDifficulties.size());
  // The cycle is as long as SinglePlayerDifficulties, while RefreshLevelText has words for 0 and 1
  // alone and blanks the label otherwise: a third entry needs a key there.
  if (count > 0) settings.SetDifficultyLevel((settings.DifficultyLevel() + 1) % count);
  RefreshLevelText();
}

// Goes through the virtual method, so a derived screen can choose another page.
void SettingsView::SupportButtonClicked() { SendSupportRequest(); }

void SettingsView::SendSupportRequest() { OpenSupportPage("/contact/"); }

// The path needs its leading slash, because it is joined straight to SupportSiteURL. The text is
// the whole query, escaped so that its own & or = does not split it.
void SettingsView::OpenSupportPage(const std::string& path) {
  const std::string subject = "Support Request";
  const std::string text = SupportTextBuilder ? SupportTextBuilder(subject) : subject;
  platform::UrlOpener::OpenURL(SupportSiteURL + path + "?" + platform::EscapeURL(text));
}

void SettingsView::OpenSitePage(const std::string& page) {
  // The site may be configured with or without its scheme and final slash; the page is always secure.
  std::string site = Settings().SiteURL;
  if (site.starts_with("https://")) site.erase(0, 8);
  else if (site.starts_with("http://")) site.erase(0, 7);
  while (site.ends_with('/')) site.pop_back();
  platform::UrlOpener::OpenURL("https://" + site + "/" + page);
}

void SettingsView::LoadTermsClicked() {
  platform::Log::Info("LoadTerms");
  OpenSitePage(_termsURL);
}

void SettingsView::LoadPrivacyClicked() {
  platform::Log::Info("LoadPrivacy");
  OpenSitePage(_privacyURL);
}

// Starts no login itself; the event's listeners get the source and which provider may be used.
void SettingsView::RequestLogin(LoginMaster::LoginStartSource source, bool useFacebookIfPossible, bool useAppleIfPossible) {
  ELoginRequested(source, useFacebookIfPossible, useAppleIfPossible);
}

void SettingsView::SyncToFacebookClicked() {
  RequestLogin(LoginMaster::LoginStartSource::SyncFacebookFromAvatarScreen, true, false);
}

void SettingsView::AppleLoginClicked() {
  RequestLogin(LoginMaster::LoginStartSource::AppleLoginFromSettingsScreen, false, true);
}

// The action keeps a reference to onConfirm, so the event must still exist when the player
// confirms.
void SettingsView::ShowLogoutPrompt(Event<>& onConfirm) {
  auto data = ClosingRequest([&onConfirm] { onConfirm(); });
  data->AnalyticsName = "LogoutPrompt";
  data->TitleKey = "logout";
  data->ContentKey = "areyousure";
  data->ConfirmBtnTextKey = "yescapitalized";
  data->DenyBtnTextKey = "nocapitalized";
  Show(std::move(data));
}

void SettingsView::DisconnectFromFBClicked() { ShowLogoutPrompt(EDisconnectFromFacebook); }

void SettingsView::DisconnectFromAppleClicked() { ShowLogoutPrompt(EDisconnectFromApple); }

void SettingsView::SyncAccountClicked() { ESyncAccountClicked(); }

void SettingsView::EmailSyncClicked() { EEmailSyncClicked(); }

void SettingsView::DeleteAccountPressed() {
  // The second stage is shown after the first was closed, so the manager's closing of the first never
  // reaches it.
  auto first = ClosingRequest([this] {
    // Confirming the first popup only opens this one; EDeleteAccountConfirmed is raised by the
    // second confirmation alone. Both actions hold this, so the view must outlive the open popups.
    auto second = ClosingRequest([this] { EDeleteAccountConfirmed(); });
    second->AnalyticsName = "DeleteAccountConfirmation";
    second->TitleKey = "areyousuretitle";
    second->ContentKey = "thisactionisirreversiblepleasemakesureaccountdeletion";
    second->ConfirmBtnTextKey = "confirm";
    second->DenyBtnTextKey = "cancel";
    Show(std::move(second));
  });
  first->IsLongText = true;
  first->TitleKey = "deleteaccount";
  first->ContentKey = "deleteaccountconfirmationmessage";
  first->ConfirmBtnTextKey = "confirm";
  first->DenyBtnTextKey = "cancel";
  Show(std::move(first));
}
