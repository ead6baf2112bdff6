// The account screens in the menu scene, driven by taps and typing: e-mail sign-in with a wrong
// password and a password recovery, the sync code shown, copied and used on a second device, and the
// account-choice popup that never opens during a game. The account service is a small in-test one.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "MenuWorld.h"
#include "core/NonHumanPlayerInfoGenerator.h"
#include "core/PlayerData.h"
#include "core/TranslateText.h"
#include "platform/phone/Clipboard.h"
#include "platform/toolkit/InputField.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Toggle.h"
#include "ui/SceneNode.h"
#include "ui/account/AccountPrefabs.h"
#include "ui/account/AvatarView.h"
#include "ui/account/MavoAvatarView.h"
#include "ui/screens/MavoProfileStripView.h"
#include "ui/screens/MavoPlayerDataView.h"
#include "ui/account/BaseSyncCodeView.h"
#include "ui/account/LoginView.h"
#include "ui/account/SyncAccountView.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/BaseSimplePopup.h"
#include "ui/popups/BaseToastNotification.h"
#include "ui/popups/MavoToastNotification.h"
#include "ui/screens/BasePlayerDataView.h"
#include "ui/widgets/ButtonUtil.h"

namespace {

namespace tk = platform::toolkit;
using menu_testing::MenuWorld;
using Screen = BaseMenuView::MenuScreenName;

// The backend's accounts, shared by every device of a test.
struct Accounts {
  std::map<std::string, std::string> Passwords;  // by e-mail
  std::map<std::string, PlayerData> BySyncCode;
  // One entry for each recovery request that reached the backend, in order. Addresses refused by
  // the screen don't appear here.
  std::vector<std::string> Recoveries;
};

// A login flow that reports a signed-in player and counts the logouts it accepts. With Accepts off
// it refuses, and the count stays as it was.
struct RecordingLogin : LoginMaster {
  bool Accepts = true;
  int Logouts = 0;
  LoginPublicStates LoginPublicState() const override { return LoginPublicStates::LoggedIn; }
  bool RequestLogout() override {
    if (Accepts) ++Logouts;
    return Accepts;
  }
};

// The menu world with the account layer on top and handlers that play the backend. It keeps a
// reference to the accounts, so they must outlive it. Two worlds made over the same accounts
// behave as two devices of one backend.
struct AccountWorld : MenuWorld {
  explicit AccountWorld(Accounts& accounts, TranslateUtil::LanguageName language = TranslateUtil::LanguageName::English)
      : MenuWorld(language), Backend(accounts) {
    AccountSceneRefs refs;
    // The avatar addresses are the male ones followed by the female ones, joined into a single
    // list.
    refs.AvatarURLs = Names->MaleAvatarURLs;
    refs.AvatarURLs.insert(refs.AvatarURLs.end(), Names->FemaleAvatarURLs.begin(), Names->FemaleAvatarURLs.end());
    refs.Login = &Logins;
    Account = BuildAccountLayer(Scene(), Stage, Menu, refs);
    InitAccountLayer(Account);
    // The answer comes later, as a backend's does.
    Account.Login->EEmailLoginRequested.Subscribe([this](const std::string& email, const std::string& password) {
      ++SignIns;
      auto it = Backend.Passwords.find(email);
      PendingAnswer = it != Backend.Passwords.end() && it->second == password;
    });
    Account.Recover->ERecoverRequested.Subscribe([this](const std::string& email) { Backend.Recoveries.push_back(email); });
    Account.SyncCode->ESyncAccountPressed.Subscribe([this](const std::string& code) { OfferSync(code); });
    Account.SyncCode->EShareSyncIDPressed.Subscribe([this](const std::string& code) { Shared.push_back(code); });
    // Without this permission the choice popup is held back as pending and does not open.
    Account.SyncAccount->SetIsSyncAccountPopupDisplayAllowed(true);
    Frame();
  }

  // What the player-data master does with a typed code: offer the choice between the records.
  void OfferSync(const std::string& code) {
    auto it = Backend.BySyncCode.find(code);
    // An unknown code is dropped without an answer, so no popup appears.
    if (it == Backend.BySyncCode.end()) return;
    // A copy, because the handler that takes this record over runs later, after this function has
    // returned.
    const PlayerData other = it->second;
    SyncAccountView& view = *Account.SyncAccount;
    // The top entry stands for the record on this device and the bottom one for the record behind
    // the code. Choosing the bottom one replaces Current; the other two leave it alone.
    view.FillSyncAccount([this] { Kept = "top"; }, [this, other] { Kept = "bottom"; Current = other; },
                         [this] { Kept = "cancel"; }, Current, other);
    // The arguments say that a choice is pending and that it isn't mandatory. The state is set
    // after the records are filled in and before the popup is shown.
    view.SetSyncAccountPopupState(true, false);
    Popups.Manager->ShowPopup(view, false);
  }

  tk::Node& At(const std::string& path) {
    tk::Node* node = Stage.Find(path);
    // A wrong path ends the test with the path in the message, where a null pointer would crash
    // without saying which node was missing.
    if (!node) throw std::runtime_error("no node " + path);
    return *node;
  }
  bool Tap(const std::string& path) {
    // Reports whether the press reached the node. A frame is run either way, so the effects of the
    // press can be checked as soon as this returns.
    const bool reached = Driver.Tap(At(path));
    Frame();
    return reached;
  }
  // For popup buttons, which the tests hold as objects and not as stage paths.
  bool TapObject(platform::GameObject* object) {
    const bool reached = Driver.Tap(*SceneNode::Of(*object));
    Frame();
    return reached;
  }
  std::string Rejection(TranslateText* text) { return TextOf(*text); }
  std::string Toast() { return TextOf(*Popups.Toast->NotificationText); }
  std::vector<std::string> OpenTitles() const {
    std::vector<std::string> titles;
    // Popups filled from data are listed by their title key, the others by their own name. The
    // newest popup is last, so the tests use back() to find the one on top.
    for (const auto& open : Popups.Manager->OpenPopups())
      titles.push_back(open.Data ? open.Data->TitleKey : open.View->popupName);
    return titles;
  }

  Accounts& Backend;
  RecordingLogin Logins;
  AccountLayer Account;
  // The record of this device. The sync choice and the avatar tests overwrite it when something is
  // taken over.
  PlayerData Current = Player();
  std::string Kept;
  int SignIns = 0;
  std::vector<std::string> Shared;
  // Empty while no sign-in is waiting for its answer; otherwise it says whether the password was
  // right.
  std::optional<bool> PendingAnswer;

  void AnswerLogin() {
    // A fatal check in a helper leaves the helper alone, so the test that called it goes on after
    // the failure.
    ASSERT_TRUE(PendingAnswer.has_value());
    // The pending answer is cleared before the view hears of it. One request can therefore be
    // answered once, and a second call without a new sign-in fails the check above.
    Account.Login->LoginRequestFinished(*std::exchange(PendingAnswer, std::nullopt));
    Frame();
  }
  // Lets a closing popup's backdrop fade out, so presses reach the screen again.
  void Settle() { RunFor(0.5); }
};

// Sets what the choice popup compares: name, XP and score. The remaining fields keep their
// defaults.
PlayerData Record(const std::string& name, std::int32_t xp, std::int32_t score) {
  PlayerData player;
  player.FullName = name;
  player.XP = xp;
  player.Score = score;
  return player;
}

TEST(LoginScreen, SignInWithAWrongPasswordThenTheRightOne) {
  Accounts accounts;
  accounts.Passwords["dana@mavo.io"] = "Blue-Card-7";
  AccountWorld world(accounts);
  world.Menu.Menu->SetCurrentScreen(Screen::EmailLogin, Screen::None, false);
  world.Frame();
  LoginView& login = *world.Account.Login;
  auto* loading = login.EmailLoginLoadingContainer.Get();

  // With both fields empty the screen itself refuses, so the request count stays at 0 and no
  // answer is pending.
  ASSERT_TRUE(world.Tap("Menu/Screens/EmailLogin/NotLoading/SignIn"));
  EXPECT_EQ(world.Rejection(login.EmailLoginRejectText), "Please enter your email address.");
  EXPECT_EQ(world.SignIns, 0);

  world.Driver.Type(*login.LoginEmailInputField, "dana@mavo.io");
  // Differs from the stored password in upper and lower case alone, so the comparison must be
  // case-sensitive. Its 11 characters give the 11 stars expected below.
  world.Driver.Type(*login.LoginPasswordInputField, "blue-card-7");
  EXPECT_EQ(login.LoginPasswordInputField->DisplayText(), "***********") << "the password is never shown";
  ASSERT_TRUE(world.Tap("Menu/Screens/EmailLogin/NotLoading/SignIn"));
  EXPECT_EQ(world.SignIns, 1);
  EXPECT_TRUE(loading->ActiveSelf()) << "the panel loads while the request runs";
  EXPECT_FALSE(login.EmailLoginNotLoadingContainer->ActiveSelf());
  world.AnswerLogin();
  EXPECT_EQ(world.Rejection(login.EmailLoginRejectText), "Unable to log in. Check your email and password.");
  EXPECT_FALSE(loading->ActiveSelf());
  EXPECT_TRUE(login.EmailLoginNotLoadingContainer->ActiveSelf());
  EXPECT_EQ(login.LoginPasswordInputField->Text(), "") << "a failed password is not kept in the field";

  // Only the password is typed again. The second sign-in succeeds because the address was kept in
  // its field after the failure.
  world.Driver.Type(*login.LoginPasswordInputField, "Blue-Card-7");
  ASSERT_TRUE(world.Tap("Menu/Screens/EmailLogin/NotLoading/SignIn"));
  EXPECT_EQ(world.SignIns, 2);
  world.AnswerLogin();
  EXPECT_EQ(world.Rejection(login.EmailLoginRejectText), "");
  EXPECT_FALSE(loading->ActiveSelf());

  // Leaving and coming back clears what was shown.
  login.LoginRequestFinished(false);
  world.Menu.Menu->SetCurrentScreen(Screen::MainMenu, Screen::None, false);
  world.Menu.Menu->SetCurrentScreen(Screen::EmailLogin, Screen::None, false);
  world.Frame();
  EXPECT_EQ(world.Rejection(login.EmailLoginRejectText), "");
}

TEST(LoginScreen, PasswordRecoveryNamesWhatIsWrongBeforeSending) {
  Accounts accounts;
  AccountWorld world(accounts);
  world.Menu.Menu->SetCurrentScreen(Screen::EmailLogin, Screen::None, false);
  world.Frame();
  ASSERT_TRUE(world.Tap("Menu/Screens/EmailLogin/NotLoading/ForgotPassword"));
  EXPECT_EQ(world.Menu.Menu->CurrentScreen, Screen::EmailRecoverPassword);
  LoginView& recover = *world.Account.Recover;
  auto* loading = recover.EmailLoginLoadingContainer.Get();
  // The order matters: the first two entries are refused and leave the button in reach, while the
  // last one is sent and switches the panel to loading. The second address has the usual shape,
  // but its ending is refused where .io passes.
  const struct {
    const char* typed;
    const char* shown;
  } steps[] = {{"", "Please enter your email address."},
               {"dana@mavo.museum", "Invalid email address."},
               {"dana@mavo.io", ""}};
  for (const auto& step : steps) {
    recover.PasswordRecoverInputField->SetText(step.typed);
    ASSERT_TRUE(world.Tap("Menu/Screens/EmailRecoverPassword/NotLoading/Recover"));
    EXPECT_EQ(world.Rejection(recover.EmailRecoverRejectText), step.shown) << step.typed;
  }
  // Three presses but one request: the two refused addresses were never sent.
  EXPECT_EQ(accounts.Recoveries, std::vector<std::string>{"dana@mavo.io"});
  EXPECT_TRUE(loading->ActiveSelf()) << "the screen loads while the request runs";

  // A request that did not get through says so and keeps the address; one that did empties the field.
  recover.RecoverRequestFinished(false);
  world.Frame();
  EXPECT_FALSE(loading->ActiveSelf());
  EXPECT_EQ(world.Rejection(recover.EmailRecoverRejectText), "Connection failed");
  EXPECT_EQ(recover.PasswordRecoverInputField->Text(), "dana@mavo.io");
  // Works without typing again because the failed request left the address in the field.
  ASSERT_TRUE(world.Tap("Menu/Screens/EmailRecoverPassword/NotLoading/Recover"));
  recover.RecoverRequestFinished(true);
  world.Frame();
  EXPECT_EQ(world.Rejection(recover.EmailRecoverRejectText), "");
  EXPECT_EQ(recover.PasswordRecoverInputField->Text(), "");

  // The screen after a request leads back to the login screen.
  world.Menu.Menu->SetCurrentScreen(Screen::EmailRecoverPasswordSent, Screen::None, false);
  world.Frame();
  ASSERT_TRUE(world.Tap("Menu/Screens/EmailRecoverPasswordSent/Ok"));
  EXPECT_EQ(world.Menu.Menu->CurrentScreen, Screen::EmailLogin);
}

TEST(SyncCodeScreen, ACodeCopiedOnOneDeviceTakesTheAccountOverOnAnother) {
  // The clipboard is shared by the whole process, so texts copied earlier would spoil the exact
  // list expected below. It is not reset between the two devices, since the code travels through
  // it.
  platform::Clipboard::ResetForTests();
  Accounts accounts;
  const PlayerData phone = Record("Avi", 9000, 300);
  // The code leads to a record with another name, XP and score than the player of the second
  // device, so the two sides of the choice can be told apart.
  accounts.BySyncCode["482913"] = phone;
  {
    AccountWorld first(accounts);
    first.Menu.Menu->SetCurrentScreen(Screen::SyncCode, Screen::None, false);
    first.Frame();
    BaseSyncCodeView& sync = *first.Account.SyncCode;
    EXPECT_TRUE(sync.LoadingContainer->ActiveSelf()) << "loading until the backend answers";
    sync.Fill("482913");
    EXPECT_FALSE(sync.LoadingContainer->ActiveSelf());
    ASSERT_TRUE(first.Tap("Menu/Screens/SyncCode/Copy/CopyButton"));
    EXPECT_EQ(platform::Clipboard::CopiedTexts(), std::vector<std::string>{"482913"});
    EXPECT_EQ(first.Toast(), "ID copied to clipboard");
    EXPECT_TRUE(first.OpenTitles().empty()) << "a toast is not listed as open";
    ASSERT_TRUE(first.Tap("Menu/Screens/SyncCode/Copy/ShareButton"));
    EXPECT_EQ(first.Shared, std::vector<std::string>{"482913"});
  }

  AccountWorld second(accounts);
  second.Menu.Menu->SetCurrentScreen(Screen::SyncCode, Screen::None, false);
  second.Frame();
  BaseSyncCodeView& sync = *second.Account.SyncCode;
  // The second device has its own code. The one typed in later has to come from the entry field
  // and not from this display.
  sync.Fill("700001");
  ASSERT_TRUE(second.Tap("Menu/Screens/SyncCode/Copy/EnterButton"));
  EXPECT_TRUE(sync.EnterIDContainer->ActiveSelf());
  EXPECT_FALSE(sync.CopyIDContainer->ActiveSelf());

  // An empty code: the failure popup, nothing sent, the entry panel stays.
  ASSERT_TRUE(second.Tap("Menu/Screens/SyncCode/Enter/SyncButton"));
  EXPECT_EQ(second.OpenTitles(), std::vector<std::string>{"syncfailed"});
  EXPECT_EQ(MenuWorld::TextOf(*second.Popups.BasicPopup->ShortContentText), "We can't sync with this ID. Please check it and try again.");
  EXPECT_TRUE(sync.EnterIDContainer->ActiveSelf());
  ASSERT_TRUE(second.TapObject(second.Popups.BasicPopup->LeftBtn));
  // The popup's backdrop still catches presses while it fades, so the next tap on the screen has
  // to wait.
  second.Settle();

  // The code pasted as it came, with the line break of the message it was sent in.
  sync.EnterIDInputField->SetText(" " + platform::Clipboard::GetText() + "\t");
  ASSERT_TRUE(second.Tap("Menu/Screens/SyncCode/Enter/SyncButton"));
  EXPECT_TRUE(sync.LoadingContainer->ActiveSelf());
  SyncAccountView& choice = *second.Account.SyncAccount;
  ASSERT_TRUE(choice.IsOpen);
  EXPECT_TRUE(choice.SyncOptional.Container->ActiveSelf());
  EXPECT_FALSE(choice.SyncMandatory.Container->ActiveSelf());
  // The bottom side shows the record behind the code, the top side the one already on this device.
  EXPECT_EQ(choice.SyncOptional.BottomXPPlayerDataView->PlayerNameText->Text(), "Avi");
  EXPECT_EQ(choice.SyncOptional.TopXPPlayerDataView->PlayerNameText->Text(), "Dana");

  ASSERT_TRUE(second.Driver.Tap(choice.SyncOptional.BottomToggle->GetNode()));
  second.Frame();
  ASSERT_TRUE(second.Tap("SyncAccountPopup/Panel/Continue"));
  // The choice stays open underneath the prompt. It is listed by its own name because it carries
  // no title data, and the prompt, opened later, comes second.
  EXPECT_EQ(second.OpenTitles(), (std::vector<std::string>{"SyncAccountOptionalPending", "areyousuretitle"}));
  ASSERT_TRUE(second.TapObject(second.Popups.BasicPopup->LeftBtn));  // "I'm sure"
  EXPECT_EQ(second.Kept, "bottom");
  // Current is replaced by the bottom handler, which runs after the prompt is confirmed and not
  // when the toggle is picked.
  EXPECT_EQ(second.Current.FullName, "Avi");
  EXPECT_FALSE(choice.IsOpen);
  EXPECT_FALSE(choice.PendingSyncAccountPopup);
  EXPECT_TRUE(second.OpenTitles().empty());
}

// The choice popup on a single device with fixed records. The members depend on their order: the
// world refers to the accounts, and choice refers to a view inside the world.
struct ChoiceCase : ::testing::Test {
  Accounts accounts;
  AccountWorld world{accounts};
  SyncAccountView& choice = *world.Account.SyncAccount;

  void Offer(bool mandatory) {
    // The mandatory form passes an empty function, since that layout offers no way to cancel.
    auto cancel = mandatory ? std::function<void()>() : [this] { world.Kept = "cancel"; };
    choice.FillSyncAccount([this] { world.Kept = "top"; }, [this] { world.Kept = "bottom"; }, cancel,
                           Record("Dana", 4200, 860), Record("Avi", 9000, 300));
    choice.SetSyncAccountPopupState(true, mandatory);
    // The manager may refuse to show the popup. Callers check IsOpen when that matters, because
    // Offer itself reports nothing.
    world.Popups.Manager->ShowPopup(choice, false);
    world.Frame();
  }
  bool Pick(tk::Toggle* toggle) {
    const bool reached = world.Driver.Tap(toggle->GetNode());
    world.Frame();
    return reached;
  }
  bool Continue() { return world.Tap("SyncAccountPopup/Panel/Continue"); }
};

TEST_F(ChoiceCase, ContinueWaitsForAChoiceAndCancelNeedsNoPrompt) {
  Offer(false);
  EXPECT_FALSE(choice.MiddleButton->isInteractable()) << "continue is disabled until a toggle is on";
  // The result of the tap is left unchecked on purpose of the two lines below: what counts is that
  // the popup stays open and no handler has run.
  Continue();
  EXPECT_TRUE(choice.IsOpen);
  EXPECT_EQ(world.Kept, "");
  ASSERT_TRUE(Pick(choice.SyncOptional.CancelToggle));
  EXPECT_TRUE(choice.MiddleButton->isInteractable());
  // A cancel switches no account, so it takes effect at once, where the other two choices go
  // through the prompt first.
  ASSERT_TRUE(Continue());
  EXPECT_EQ(world.Kept, "cancel");
  EXPECT_FALSE(choice.IsOpen);
  EXPECT_TRUE(world.OpenTitles().empty()) << "no prompt for a cancel";
}

TEST_F(ChoiceCase, BackOnThePromptKeepsTheChoiceOpen) {
  Offer(false);
  ASSERT_TRUE(Pick(choice.SyncOptional.TopToggle));
  // The second round shows that going back leaves the popup fully usable: it can open the prompt
  // again, and the toggle is still on without being picked anew.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(Continue());
    ASSERT_EQ(world.OpenTitles().back(), "areyousuretitle");
    ASSERT_TRUE(world.TapObject(world.Popups.BasicPopup->RightBtn));  // "Back"
    // The next Continue lies behind the prompt's fading backdrop and can't be reached before it is
    // gone.
    world.Settle();
    EXPECT_TRUE(choice.IsOpen);
    EXPECT_TRUE(choice.SyncOptional.TopToggle->IsOn());
    EXPECT_EQ(world.Kept, "");
  }
  ASSERT_TRUE(Continue());
  ASSERT_TRUE(world.TapObject(world.Popups.BasicPopup->LeftBtn));
  EXPECT_EQ(world.Kept, "top");
}

TEST_F(ChoiceCase, TheMandatoryLayoutHasNoCancel) {
  Offer(true);
  EXPECT_FALSE(choice.SyncOptional.Container->ActiveSelf());
  EXPECT_TRUE(choice.SyncMandatory.Container->ActiveSelf());
  // The toggle is null in this layout, so code that handles both layouts has to check it before
  // use.
  EXPECT_EQ(choice.SyncMandatory.CancelToggle, nullptr);
  // The popup's name follows the layout, and OpenTitles reports this name for it.
  EXPECT_EQ(choice.popupName, "SyncAccountMandatoryPending");
  ASSERT_TRUE(Pick(choice.SyncMandatory.BottomToggle));
  ASSERT_TRUE(Continue());
  ASSERT_TRUE(world.TapObject(world.Popups.BasicPopup->LeftBtn));
  EXPECT_EQ(world.Kept, "bottom");
}

TEST_F(ChoiceCase, OnlyTheFiguresThatDecideTheLevelAreShown) {
  for (auto decider : {BaseGameSettings::LevelDeciderType::LevelDeterminedByXP,
                       BaseGameSettings::LevelDeciderType::LevelDeterminedByScore}) {
    // Set before the offer, so that filling the popup sees the new rule. The second pass offers
    // the popup again without closing the first, which means the views shown earlier have to be
    // hidden again.
    world.Settings->LevelDecider = decider;
    Offer(false);
    const bool byXP = decider == BaseGameSettings::LevelDeciderType::LevelDeterminedByXP;
    for (auto* view : {choice.SyncOptional.TopXPPlayerDataView, choice.SyncOptional.BottomXPPlayerDataView})
      EXPECT_EQ(view->Object().ActiveSelf(), byXP);
    for (auto* view : {choice.SyncOptional.TopScorePlayerDataView, choice.SyncOptional.BottomScorePlayerDataView})
      EXPECT_EQ(view->Object().ActiveSelf(), !byXP);
  }
}

TEST_F(ChoiceCase, NeverOpenDuringAGame) {
  // From here on a choice is remembered but not shown: Offer leaves it closed and pending.
  choice.SetIsSyncAccountPopupDisplayAllowed(false);  // the flow enters a game
  Offer(false);
  EXPECT_FALSE(choice.IsOpen);
  EXPECT_TRUE(world.OpenTitles().empty()) << "a refused popup is not listed";
  EXPECT_TRUE(choice.PendingSyncAccountPopup);

  // Nothing is offered again; lifting the ban is enough to open the pending choice.
  choice.SetIsSyncAccountPopupDisplayAllowed(true);  // back in the menu
  world.Frame();
  ASSERT_TRUE(choice.IsOpen);
  ASSERT_TRUE(Pick(choice.SyncOptional.BottomToggle));
  ASSERT_TRUE(Continue());
  ASSERT_EQ(world.OpenTitles().back(), "areyousuretitle");

  // Another game starts with the prompt up: both close, the choice stays pending, and the prompt's
  // confirmation can no longer switch accounts under the game.
  choice.SetIsSyncAccountPopupDisplayAllowed(false);
  // Just the choice is closed here, yet the list must be empty afterwards, so the prompt lying
  // over it has to go down with it.
  world.Popups.Manager->ClosePopup(choice);
  world.Frame();
  EXPECT_FALSE(choice.IsOpen);
  EXPECT_TRUE(world.OpenTitles().empty());
  EXPECT_TRUE(choice.PendingSyncAccountPopup);
  // Neither handler has run: closing the prompt this way is not a confirmation.
  EXPECT_EQ(world.Kept, "");

  choice.SetIsSyncAccountPopupDisplayAllowed(true);
  world.Frame();
  EXPECT_TRUE(choice.IsOpen) << "shown again in the menu, with the choice as it was left";
  EXPECT_TRUE(choice.SyncOptional.BottomToggle->IsOn());
}

// Opens the avatar screen with the current player filled in, and records what the screen applies
// and which logins it asks for.
struct AvatarScreen : ::testing::Test {
  Accounts accounts;
  AccountWorld world{accounts};
  AvatarView& avatar = *world.Account.Avatar;
  std::vector<std::pair<std::string, std::string>> applied;
  std::vector<LoginMaster::LoginStartSource> logins;

  AvatarScreen() {
    // The flow stores what was applied and hands the record back to every player view.
    avatar.EPlayerInfoChanged.Subscribe([this](const std::string& name, const std::string& url) {
      applied.emplace_back(name, url);
      world.Current.FullName = name;
      world.Current.ImageUrl = url;
      avatar.UpdatePlayerData(world.Current, nullptr, false);
    });
    avatar.ELoginRequested.Subscribe([this](LoginMaster::LoginStartSource source, bool facebook, bool apple) {
      // Keeps just the requests for Facebook alone. One that asks for Apple too, or for neither,
      // leaves the list empty and fails the test that expects an entry.
      if (facebook && !apple) logins.push_back(source);
    });
    // The record is given before the screen is shown, so the first frame can already mark the
    // player's own picture.
    avatar.UpdatePlayerData(world.Current, nullptr, true);
    world.Menu.Menu->SetCurrentScreen(Screen::Avatar, Screen::None, false);
    world.Frame();
  }
  std::string Url(int tile) const { return avatar.AvatarImages[tile]->ImageURL; }
  bool TapTile(int tile) { return world.Tap("Menu/Screens/Avatar/Grid/Avatar" + std::to_string(tile)); }
  tk::Node* Highlighted() const {
    tk::Node* frame = avatar.ChosenAvatar.Get();
    // The highlight is one frame that moves under the chosen tile, so its parent tells which tile
    // that is. Null means that the frame is missing or hidden.
    return frame && frame->ActiveSelf() ? frame->Parent() : nullptr;
  }
  std::string StripName() const { return world.Menu.PlayerDisplay->PlayerName->Text(); }
};

TEST_F(AvatarScreen, AnAvatarChosenIsAppliedAndKept) {
  // The rest of the test relies on this: the player starts with the picture of tile 4, so tapping
  // that tile is no change and tapping tile 1 is one.
  ASSERT_EQ(Url(4), world.Current.ImageUrl);
  EXPECT_EQ(Highlighted(), &world.At("Menu/Screens/Avatar/Grid/Avatar4"));
  ASSERT_TRUE(TapTile(4));  // the current one: selected, nothing changed
  EXPECT_FALSE(avatar.PlayerDataChanged());
  ASSERT_TRUE(world.Tap("Menu/Screens/Avatar/Apply"));
  // Apply sends nothing when the chosen picture equals the one already in the record.
  EXPECT_TRUE(applied.empty());

  // Drops the sounds of the taps so far, so that the next call returns just those of the new
  // choice.
  world.Played();
  ASSERT_TRUE(TapTile(1));
  EXPECT_EQ(world.Played(), std::vector<std::string>{"Click.Neutral"}) << "the game's screen clicks on a choice";
  EXPECT_EQ(Highlighted(), &world.At("Menu/Screens/Avatar/Grid/Avatar1"));
  EXPECT_EQ(avatar.ChosenAvatar->SiblingIndex(), 0) << "the frame is drawn behind the picture";
  ASSERT_TRUE(world.Tap("Menu/Screens/Avatar/Apply"));
  ASSERT_EQ(applied.size(), 1u);
  // The name goes along unchanged, since the event carries both values even if one of them was
  // edited.
  EXPECT_EQ(applied[0], std::make_pair(std::string("Dana"), Url(1)));

  world.Menu.Menu->SetCurrentScreen(Screen::MainMenu, Screen::None, false);
  world.Menu.Menu->SetCurrentScreen(Screen::Avatar, Screen::None, false);
  world.Frame();
  EXPECT_EQ(Highlighted(), &world.At("Menu/Screens/Avatar/Grid/Avatar1")) << "kept when shown again";
  // Called directly, as no tile could be tapped to choose an address that isn't in the grid.
  avatar.ChooseAvatar("https://elsewhere.example/none.png");
  EXPECT_EQ(Highlighted(), nullptr) << "an address in no tile hides the frame";
}

TEST_F(AvatarScreen, AChoiceSurvivesARecordChangeUntilApplied) {
  ASSERT_TRUE(TapTile(0));
  PlayerData received = world.Current;
  received.FullName = "Dana L";
  // The record arrives while tile 0 is chosen but not applied. The highlight moves on to the
  // record's tile 2, and Apply then sends the record's name and picture, not tile 0.
  received.ImageUrl = Url(2);
  avatar.UpdatePlayerData(received, nullptr, false);
  EXPECT_EQ(Highlighted(), &world.At("Menu/Screens/Avatar/Grid/Avatar2"));
  ASSERT_TRUE(world.Tap("Menu/Screens/Avatar/Apply"));
  ASSERT_EQ(applied.size(), 1u) << "the flag stays set across the record change";
  EXPECT_EQ(applied[0], std::make_pair(std::string("Dana L"), Url(2)));
}

TEST_F(AvatarScreen, NamesAreKeptInTypedOrderWithoutEmoji) {
  // The cast to a reference throws if the scene holds another kind of avatar view, so the test
  // can't carry on with a wrong one.
  tk::InputField& field = *dynamic_cast<MavoAvatarView&>(avatar).InputFieldRef;
  field.SetText("");
  // The four bytes are a single UTF-8 character. It has to be dropped as a whole, while the space
  // typed before it stays in the name.
  world.Driver.Type(field, "Dana \xF0\x9F\x98\x80");
  world.Driver.EndEdit(field);
  EXPECT_EQ(avatar.NewName(), "Dana ");
  EXPECT_EQ(StripName(), "Dana ") << "the strip shows the name before it is applied";

  // A Hebrew name, edited twice, stays as typed: it is reordered only when drawn.
  const std::string hebrew = "דנה לוי";
  field.SetText("");
  world.Driver.Type(field, hebrew);
  world.Driver.EndEdit(field);
  // If the first edit had stored the letters in drawing order, this second one would add to a
  // reversed name, and the check below would fail.
  world.Driver.Type(field, "!");
  world.Driver.EndEdit(field);
  EXPECT_EQ(field.Text(), hebrew + "!");
  ASSERT_TRUE(world.Tap("Menu/Screens/Avatar/Apply"));
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].first, hebrew + "!");
  EXPECT_EQ(field.Text(), hebrew + "!") << "the record handed back fills the field in typed order";
}

TEST_F(AvatarScreen, TheSocialTileAsksForALoginAndLogoutIsConfirmed) {
  // Without a social login the tile can't supply a picture, so it asks for the login and leaves
  // the player's data unchanged.
  avatar.ChooseFacebookAvatar();
  EXPECT_EQ(logins, std::vector<LoginMaster::LoginStartSource>{LoginMaster::LoginStartSource::AvatarFacebookButt});
  EXPECT_FALSE(avatar.PlayerDataChanged());

  ASSERT_TRUE(world.Tap("Menu/Screens/Avatar/Logout"));
  EXPECT_EQ(world.OpenTitles(), std::vector<std::string>{"logout"});
  ASSERT_TRUE(world.TapObject(world.Popups.BasicPopup->RightBtn));  // no
  EXPECT_EQ(world.Logins.Logouts, 0);
  // The second tap on Logout would otherwise land on the backdrop of the prompt just closed.
  world.Settle();
  ASSERT_TRUE(world.Tap("Menu/Screens/Avatar/Logout"));
  ASSERT_TRUE(world.TapObject(world.Popups.BasicPopup->LeftBtn));  // yes
  EXPECT_EQ(world.Logins.Logouts, 1);
  EXPECT_TRUE(world.OpenTitles().empty());

  // A login flow that refuses the move: nothing changes, nothing breaks.
  world.Logins.Accepts = false;
  world.Settle();
  ASSERT_TRUE(world.Tap("Menu/Screens/Avatar/Logout"));
  ASSERT_TRUE(world.TapObject(world.Popups.BasicPopup->LeftBtn));
  EXPECT_EQ(world.Logins.Logouts, 1);
}

}  // namespace
