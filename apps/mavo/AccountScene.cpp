/*
 * Joins the account backend to the account screens by storing references and subscribing to
 * events; no login starts while this runs. WireAccount hands the masters their views, calls
 * WireEmailLogin for the e-mail screens, fills the settings view and then gives the flow master
 * its references and an extra start-up step. From then on control runs through events: a screen
 * raises a request, a master carries it out, and the master's answer moves the menu on. The
 * lambdas keep raw pointers, so the views and masters must outlive the subscriptions and callbacks
 * that hold them.
 */
#include "AccountScene.h"

#include "GameScenes.h"
#include "backend/account/AppleAuthMaster.h"
#include "backend/account/BaseFirebaseManager.h"
#include "backend/account/DatabaseMaster.h"
#include "backend/account/LoginMaster.h"
#include "backend/layer/BaseUserData.h"
#include "backend/layer/SupportData.h"
#include "core/MavoGameSettings.h"
#include "core/MavoLocalStorage.h"
#include "core/PlayerData.h"
#include "core/TranslateUtil.h"
#include "core/flow/MavoFlowMaster.h"
#include "ui/account/AvatarView.h"
#include "ui/account/BaseSyncCodeView.h"
#include "ui/account/LoginView.h"
#include "ui/account/SyncAccountView.h"
#include "ui/friends/MavoPrivateGameInviteFriendsView.h"
#include "ui/popups/BaseForceUpdatePopup.h"
#include "ui/screens/MavoMenuView.h"
#include "ui/popups/rewards/SignUpBonusPopupView.h"
#include "ui/settings/MavoSettingsView.h"
#include "ui/settings/MoreMenuScreens.h"
#include "ui/setup/MavoCustomGameViewInvitational.h"
#include "ui/shop/DailyBonusView.h"

namespace mavo_app {

namespace {

// The support record of the signed-in player: backend ids only, never credentials.
std::string SupportText(const backend::DatabaseMaster& database, const BaseFirebaseManager* facade,
                        const std::string& subject) {
  // The player is absent until a record exists, and then the name and the id go out as empty
  // strings.
  const PlayerData* player = database.Player();
  const BaseUserData* active = facade ? facade->ActiveUserData() : nullptr;
  // Without a facade or active user data both login flags are reported as false.
  const bool facebook = active && active->HasFacebookLogin;
  const bool platformLogin = active && active->HasPlatformLogin;
  return SupportData::GetSupportData(player ? player->FullName : "", player ? player->DatabaseID : "", facebook,
                                     platformLogin, subject)
      .ToString();
}

// The e-mail screens: the settings button opens the login screen; the login goes to the player-data
// master (success on this record's own address returns to the settings, another record's opens the
// account choice); a recovery request goes to the login master, then the "sent" screen.
void WireEmailLogin(MainScene& m) {
  BackendParts& b = m.Backend;
  AccountLayer& account = m.Account;
  MavoMenuView* menu = m.Menu.Menu;
  using Screen = BaseMenuView::MenuScreenName;
  // Needs both the settings view and the menu; with either one absent the button simply stays
  // unconnected.
  if (MavoSettingsView* settingsView = m.Menu.More ? m.Menu.More->Settings.View : nullptr; settingsView && menu)
    settingsView->EEmailSyncClicked.Subscribe([menu] { menu->SetCurrentScreen(Screen::EmailLogin, Screen::None, false); });
  backend::DatabaseMaster* database = b.Database;
  if (account.Login)
    account.Login->EEmailLoginRequested.Subscribe(
        [database](const std::string& email, const std::string& password) { database->EmailLogin(email, password); });
  SyncAccountView* choice = account.SyncAccount;
  // The menu moves only if the login screen is still showing, so an answer that arrives after the
  // player has gone elsewhere does not pull them back to the settings.
  database->EEmailLoginFinished.Subscribe([menu, choice](bool success) {
    if (!success || !menu || menu->CurrentScreen != Screen::EmailLogin) return;
    // A pending account choice has to be settled first, so a successful login does not change the
    // screen under it.
    if (choice && choice->PendingSyncAccountPopup) return;
    menu->SetCurrentScreen(Screen::Settings, Screen::None, true);
  });
  // Everything below belongs to the recovery screen, so new wiring that does not need that screen
  // must go above this return.
  if (!account.Recover) return;
  auto* login = b.Login;
  account.Recover->ERecoverRequested.Subscribe([login](const std::string& email) { login->RecoverPass(email); });
  LoginView* recover = account.Recover;
  // The recovery view hears of both outcomes, so it can end its request; a failed one leaves the
  // player on the same screen.
  b.Manager->ERecoverPassAnswered.Subscribe([menu, recover](bool sent) {
    recover->RecoverRequestFinished(sent);
    if (sent && menu) menu->SetCurrentScreen(Screen::EmailRecoverPasswordSent, Screen::None, false);
  });
}

}  // namespace

void WireAccount(MainScene& m) {
  BackendParts& b = m.Backend;
  AccountLayer& account = m.Account;
  MavoSettingsView* settingsView = m.Menu.More ? m.Menu.More->Settings.View : nullptr;
  // Null when the scene has no More menu; the database and the flow below then receive null as
  // their sign-up popup.
  SignUpBonusPopupView* signUp = m.Menu.More ? m.Menu.More->Rewards.SignUp : nullptr;

  b.Login->SyncAccountViewRef = account.SyncAccount;
  b.Database->SyncAccountViewRef = account.SyncAccount;
  b.Database->BaseSyncCodeViewRef = account.SyncCode;
  b.Database->SignUpPopup = signUp;
  // Every view that can ask for a login; each hears how the login ended.
  b.Database->LoginRequestors.clear();
  // The list type is spelled out because the pointers have different types and could not be
  // deduced as one. Null views are left out, and the clear above keeps a second wiring from
  // listing a view twice.
  for (ILoginerBase* requestor : std::initializer_list<ILoginerBase*>{account.Login, account.Avatar, settingsView, m.Setup.Picker})
    if (requestor) b.Database->LoginRequestors.push_back(requestor);

  if (account.Avatar) {
    account.Avatar->LoginMasterRef = b.Login;
    account.Avatar->NonHumanPlayerInfoGeneratorRef = m.Names;
  }
  WireEmailLogin(m);

  if (settingsView) {
    MavoGameSettings& settings = *m.Settings;
    settingsView->BaseGameSettingsRef = m.Settings;
    settingsView->TranslateUtilRef = m.Translate;
    settingsView->DatabaseMasterRef = b.Database;
    settingsView->LocalStorageRef = m.Storage;
    settingsView->LoginMasterRef = b.Login;
    settingsView->SupportSiteURL = settings.SupportSiteURL;
    settingsView->HebrewRulesURL = settings.HebrewRulesURL;
    settingsView->RulesURL = settings.RulesURL;
    settingsView->CommunityGroupURL = settings.CommunityGroupURL;
    backend::DatabaseMaster* database = b.Database;
    BaseFirebaseManager* facade = b.Manager;
    // The text is put together on each call, so it describes the player signed in at that moment
    // and not the one at wiring time.
    settingsView->SupportTextBuilder = [database, facade](const std::string& subject) {
      return SupportText(*database, facade, subject);
    };
  }

  MavoFlowMaster& flow = *m.Flow;
  flow.LoginMasterRef = b.Login;
  flow.SyncAccountViewRef = account.SyncAccount;
  flow.BaseSyncCodeViewRef = account.SyncCode;
  flow.SignUpPopup = signUp;
  flow.AvatarViewRef = account.Avatar;
  flow.SettingsViewRef = settingsView;
  flow.ForceUpdatePopup = m.Popups.ForceUpdate;
  backend::AppleAuthMaster* apple = b.Apple;
  flow.DisconnectApple = [apple] { apple->Disconnect(); };
  // The step is registered under its name only when the view exists, so the flow never calls Init
  // on a null view.
  if (settingsView) flow.InitSteps["settingsView"] = [settingsView] { settingsView->Init(); };
}

}  // namespace mavo_app
