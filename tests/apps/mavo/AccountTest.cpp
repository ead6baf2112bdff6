// The account screens of the whole program over the embedded service: the new player's sign-up name,
// an avatar and a name kept across a restart, a logout, the sync code moving an account to a second
// device, an e-mail and password taking the record to a second device and a password recovered by mail,
// the two stages of account deletion, and the account choice and sign-up held back in a game.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>

#include "ProgramWorld.h"
#include "SharedBackend.h"
#include "SnapshotCheck.h"
#include "backend/account/BaseFirebaseManager.h"
#include "backend/account/DatabaseMaster.h"
#include "backend/account/LoginMaster.h"
#include "backend/layer/BaseUserData.h"
#include "core/MavoGameSettings.h"
#include "core/PlayerData.h"
#include "core/TranslateText.h"
#include "core/TranslateUtil.h"
#include "core/flow/MavoFlowMaster.h"
#include "game/MavoGameData.h"
#include "platform/base/FileIO.h"
#include "platform/engine/GameObject.h"
#include "platform/phone/Clipboard.h"
#include "platform/phone/ShareSheet.h"
#include "platform/toolkit/InputField.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Toggle.h"
#include "session/ports/IPopupManager.h"
#include "table/view2d/MavoGameSeatView.h"
#include "ui/SceneNode.h"
#include "ui/account/BaseSyncCodeView.h"
#include "ui/account/LoginView.h"
#include "ui/account/MavoAvatarView.h"
#include "ui/account/SyncAccountView.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/BaseSimplePopup.h"
#include "ui/popups/rewards/SignUpBonusPopupView.h"
#include "ui/screens/BasePlayerDataView.h"
#include "ui/screens/MavoMenuView.h"
#include "ui/screens/MavoProfileStripView.h"
#include "ui/settings/MoreMenuScreens.h"

namespace program_testing {
namespace {

using Screen = BaseMenuView::MenuScreenName;
using GameState = BaseGameData::GameState;

// Looked up through world.Game on each call, so a test need not hold a reference across a Restart.
backend::DatabaseMaster& Database(ProgramWorld& world) { return *world.Game->Main.Backend.Database; }

// Signed in, the record merged and uploaded, and the main menu shown.
void Settle(ProgramWorld& world) {
  // A failed ASSERT leaves only this helper, not the test that called it, and it needs a function
  // returning void, which is why the helpers that use it return nothing.
  ASSERT_TRUE(world.RunUntil([&] { return world.Game->InMainMenu() && world.LoggedIn(); }, 120))
      << "the login is in " << EnumToName(world.Game->Main.Backend.Login->CurrentState());
}

// Every upload of the record has landed.
void Uploaded(ProgramWorld& world) {
  // Tests call this before they read the service's copy or restart, since a change reaches the
  // local record before its upload is done.
  ASSERT_TRUE(world.RunUntil([&] { return !Database(world).IsSyncingPrivateData(); }, 60));
}

// ASSERT cannot be used in a function that returns a value, so a missing document is recorded as a
// failure and an empty one is returned. The caller's comparisons then fail normally instead of
// reading through a null pointer.
const BaseUserData& ServerDocument(ProgramWorld& world) {
  const BaseUserData* document = world.Game->Main.Backend.Manager->ActiveUserData();
  EXPECT_NE(document, nullptr);
  static const BaseUserData none;
  return document ? *document : none;
}

void Show(ProgramWorld& world, Screen screen) {
  world.Game->Main.Menu.Menu->SetCurrentScreen(screen, Screen::None, false);
  // A condition that is never true makes RunUntil use up its whole limit, so this form is a plain
  // pause. The tests use it wherever a screen or popup needs time to change.
  world.RunUntil([] { return false; }, 0.5);
}

void Tap(ProgramWorld& world, const std::string& path) {
  ASSERT_TRUE(world.Pointer->Tap(path)) << path;
  // The step lets the program act on the tap before the caller looks at the result.
  world.Step();
}

// For buttons known by object rather than by path. The object must belong to a scene node, as the
// node found for it is dereferenced without a check.
void TapObject(ProgramWorld& world, platform::GameObject* object) {
  ASSERT_TRUE(object);
  ASSERT_TRUE(world.Pointer->Tap(*SceneNode::Of(*object)));
  world.Step();
}

void Retype(ProgramWorld& world, platform::toolkit::InputField& field, const std::string& text) {
  // Emptied first so that the new text replaces what the field held instead of joining it. Ending
  // the edit then hands the finished text over before the step.
  field.SetText("");
  ASSERT_TRUE(world.Pointer->Type(field, text));
  world.Pointer->EndEdit(field);
  world.Step();
}

// The logout, deletion and account-change prompts all appear in this one popup, so the tests tell
// them apart by Title.
BaseSimplePopup& BasicPopup(ProgramWorld& world) { return *world.Game->Main.Popups.BasicPopup; }

// Gives the translation key, not the words on screen, so the checks hold in any language. A popup
// without a title text gives an empty string.
std::string Title(ProgramWorld& world) {
  const TranslateText* title = BasicPopup(world).TitleText;
  return title ? title->TranslatableTextRef->TranslationKey : "";
}

// The confirm or deny button of the basic popup, in whichever of its two layouts it is open.
void Answer(ProgramWorld& world, bool confirm) {
  BaseSimplePopup& popup = BasicPopup(world);
  // The left button confirms and the right one denies in both layouts. Whether LeftBtn is active
  // in the hierarchy tells which layout is open; if it is not, the long-text pair is used.
  platform::GameObject* button = popup.LeftBtn->ActiveInHierarchy() ? (confirm ? popup.LeftBtn : popup.RightBtn)
                                 : confirm                          ? popup.LongTextLeftButton
                                                                    : popup.LongTextRightButton;
  TapObject(world, button);
  // Leaves time for the popup to close or for a following prompt to take its place, so the caller
  // can check Title or IsOpen straight away.
  world.RunUntil([] { return false; }, 1);
}

TEST(ProgramAccount, ANewPlayersSignUpNameReachesTheRecordAndTheTable) {
  ProgramWorld world;
  // Set before the program first runs, so that the sign-up popup opens; the other tests leave this
  // setting alone and go straight to the menu through Settle.
  world.SkipSignUp = false;
  ASSERT_TRUE(world.RunUntil([&] { return world.SignUpOpen(); }, 120)) << "a new player is asked for a name";
  world.RunUntil([] { return false; }, 1);
  RewardPopups& popups = world.Game->Main.Menu.More->Rewards;
  testing_support::ExpectMatchesReferenceIn("tests/apps/mavo/reference", "signup-popup", world.Draw());
  // The same popup is drawn a second time in Hebrew against a reference of its own; English is
  // then restored before the name is typed.
  world.Game->Main.Translate->SetCurrentLanguage(TranslateUtil::LanguageName::Hebrew);
  world.RunUntil([] { return false; }, 0.2);
  testing_support::ExpectMatchesReferenceIn("tests/apps/mavo/reference", "signup-popup-hebrew", world.Draw());
  world.Game->Main.Translate->SetCurrentLanguage(TranslateUtil::LanguageName::English);

  // The emoji is dropped from the name; the record, the service's copy and the table all get it.
  Retype(world, *popups.NameField, "Noa\xF0\x9F\x98\x80");
  ASSERT_TRUE(world.Pointer->Tap(*popups.Buttons.at("ContinueButton")));
  world.Step();
  EXPECT_FALSE(world.SignUpOpen());
  world.RunUntil([] { return false; }, 1);  // the backdrop fades out
  Settle(world);
  // Settle waits for the login and the menu, not for the name, so the name has its own wait. Only
  // then is it worth waiting for the upload and comparing the service's copy.
  ASSERT_TRUE(world.RunUntil([&] { return Database(world).Player()->FullName == "Noa"; }, 30));
  Uploaded(world);
  EXPECT_EQ(ServerDocument(world).PlayerName, "Noa");
  EXPECT_EQ(world.Game->Main.Menu.ProfileStrip->PlayerDataView->PlayerNameText->Text(), "Noa");

  world.Game->Main.Settings->RoundStructure = BaseGameSettings::GameRoundStructure::SingleRound;
  ASSERT_TRUE(world.Pointer->Tap("Menu/Screens/MainMenu/SinglePlayButton"));
  // Shown() is tested before its State is read because there may be no game data yet while the
  // table is opening.
  ASSERT_TRUE(world.RunUntil([&] { return world.InGame() && world.Shown() && world.Shown()->State == GameState::Ongoing; }, 20));
  EXPECT_EQ(world.Game->Main.Hud.Seats[0]->PlayerName->Text(), "Noa");

  // A returning player is not asked again.
  world.Restart();
  // Remembers whether the popup was open at any moment of the restart. A single look after the
  // login would miss one that had opened and closed again.
  bool asked = false;
  world.RunUntil([&] {
    asked = asked || world.SignUpOpen();
    return world.Game->InMainMenu() && world.LoggedIn();
  }, 120);
  EXPECT_FALSE(asked);
  EXPECT_EQ(Database(world).Player()->FullName, "Noa");
}

TEST(ProgramAccount, AnAvatarAndANameAppliedAreKeptAfterARestart) {
  ProgramWorld world;
  Settle(world);
  world.Game->Main.Flow->GoToAvatar();
  world.RunUntil([] { return false; }, 0.5);
  auto& avatar = dynamic_cast<MavoAvatarView&>(*world.Game->Main.Account.Avatar);
  const std::string url = avatar.AvatarImages.at(4)->ImageURL;
  // If the player already had this picture, the wait after Apply would succeed at once and prove
  // nothing, so the test stops here instead.
  ASSERT_NE(Database(world).Player()->ImageUrl, url) << "pick a picture the player does not have";
  Tap(world, "Menu/Screens/Avatar/Grid/Avatar4");
  Retype(world, *avatar.InputFieldRef, "Dana Levi");
  EXPECT_EQ(Database(world).Player()->FullName, "") << "nothing is stored before Apply";
  Tap(world, "Menu/Screens/Avatar/Apply");
  ASSERT_TRUE(world.RunUntil([&] { return Database(world).Player()->ImageUrl == url; }, 10));
  // The record must be on the service before the restart below, which then checks that name and
  // picture come back both in the record and on a newly fetched avatar screen.
  Uploaded(world);
  EXPECT_EQ(ServerDocument(world).PlayerImageURL, url);
  EXPECT_EQ(ServerDocument(world).PlayerName, "Dana Levi");

  world.Restart();
  Settle(world);
  EXPECT_EQ(Database(world).Player()->FullName, "Dana Levi");
  EXPECT_EQ(Database(world).Player()->ImageUrl, url);
  auto& again = dynamic_cast<MavoAvatarView&>(*world.Game->Main.Account.Avatar);
  EXPECT_EQ(again.InputFieldRef->Text(), "Dana Levi") << "the screen shows the kept name";
  EXPECT_EQ(again.ChosenURL(), url);
}

// Logging out from the avatar screen, once confirmed, signs the device account in again: the same
// account and record come back; a denied prompt changes nothing.
TEST(ProgramAccount, ALogoutConfirmedSignsTheDeviceAccountBackIn) {
  ProgramWorld world;
  Settle(world);
  const std::string account = Database(world).Player()->DatabaseID;
  backend::LoginMaster& login = *world.Game->Main.Backend.Login;
  world.Game->Main.Flow->GoToAvatar();
  world.RunUntil([] { return false; }, 0.5);

  Tap(world, "Menu/Screens/Avatar/Logout");
  EXPECT_EQ(Title(world), "logout");
  // The first round denies the prompt and must leave the login state as it was; the second round
  // confirms it.
  Answer(world, false);
  EXPECT_EQ(login.CurrentState(), backend::LoginMaster::LoginState::LoggedIn);

  Tap(world, "Menu/Screens/Avatar/Logout");
  // Right after the confirmation the program may still count as logged in, so waiting for that
  // state alone could end before the logout begins. The flag requires the state to be left once
  // before a return to it counts.
  bool leftLoggedIn = false;
  int completions = 0;
  // Subscribed after Settle, so the first login is not counted.
  login.ELoginProcessComplete.Subscribe([&](backend::LoginMaster::CompleteReasons) { ++completions; });
  Answer(world, true);
  ASSERT_TRUE(world.RunUntil([&] {
    leftLoggedIn = leftLoggedIn || login.LoginPublicState() != LoginMaster::LoginPublicStates::LoggedIn;
    return leftLoggedIn && world.LoggedIn() && login.LoginPublicState() == LoginMaster::LoginPublicStates::LoggedIn;
  }, 120));
  EXPECT_GE(completions, 2) << "the logout, then the new login";
  EXPECT_EQ(Database(world).Player()->DatabaseID, account);
}

// The embedded service's files, to carry the service from one device's folder to another's.
std::map<std::string, std::string> ServiceFiles(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // A test for the start of the name: it takes "backend.db" itself and any file whose name
    // continues from there, so files kept beside the database under such names travel with it.
    if (name.rfind("backend.db", 0) != 0) continue;
    // The limit is 256 << 20, or 268435456 bytes. A file that cannot be read is left out of the
    // map rather than reported here.
    std::optional<std::string> bytes = platform::ReadWholeFile(entry.path(), 256 << 20);
    if (bytes) files[name] = *bytes;
  }
  return files;
}

// Opens the settings screen and asks for the sync code; the sync-code screen shows it.
std::string ShowOwnSyncCode(ProgramWorld& world) {
  Show(world, Screen::Settings);
  world.Pointer->Tap("Menu/Screens/Settings/SyncAccountButton");
  BaseSyncCodeView& sync = *world.Game->Main.Account.SyncCode;
  // Waits for the code and for the container with the copy, share and enter buttons, because the
  // callers tap those next. If the limit runs out, the returned code may be empty, which the first
  // device's part of the test checks for.
  world.RunUntil([&] { return !sync.ShownCode().empty() && sync.CopyIDContainer->ActiveSelf(); }, 30);
  EXPECT_EQ(world.Game->Main.Menu.Menu->CurrentScreen, Screen::SyncCode);
  return sync.ShownCode();
}


// In the account choice: the other account's toggle, continue, and yes to the warning; until this
// device holds that record.
void TakeTheOtherAccount(ProgramWorld& world, const std::string& databaseID) {
  // The choice must already be open. Its bottom entry is the other account and its top entry the
  // one this device holds.
  SyncAccountView& choice = *world.Game->Main.Account.SyncAccount;
  ASSERT_TRUE(world.Pointer->Tap(choice.SyncOptional.BottomToggle->GetNode()));
  world.Step();
  Tap(world, "SyncAccountPopup/Panel/Continue");
  EXPECT_EQ(Title(world), "areyousuretitle");
  Answer(world, true);
  // Both conditions are needed: the record must carry the other account's ID, and the login must
  // be complete again after the change.
  ASSERT_TRUE(world.RunUntil([&] { return world.LoggedIn() && Database(world).Player()->DatabaseID == databaseID; }, 120));
}
// The two devices never run at the same time. The first one quits, its service files are copied
// into the second one's folder, and the second then runs a service that already knows the first
// account and its code.
TEST(ProgramAccount, ASyncCodeCopiedOnOneDeviceMovesTheAccountToAnother) {
  // Clipboard and share sheet are shared by the whole process, so what an earlier test left there
  // would upset the count of exactly one share request below.
  platform::Clipboard::ResetForTests();
  platform::ShareSheet::ResetForTests();
  std::map<std::string, std::string> service;
  PlayerData first;
  std::string copied;  // what the player sends to the second device
  {
    ProgramWorld a;
    Settle(a);
    a.Game->Main.Flow->PlayerInfoChanged("Avi", "");
    // Gives the first record a balance of its own, so that the GoldCoins check at the end can tell
    // it from the second device's record.
    Database(a).ModifyCoins(321, CurrencySpendType::None, CurrencySourceType::WinGame);
    Uploaded(a);
    const std::string code = ShowOwnSyncCode(a);
    ASSERT_FALSE(code.empty());
    Tap(a, "Menu/Screens/SyncCode/Copy/CopyButton");
    copied = platform::Clipboard::GetText();
    EXPECT_EQ(copied, code);
    Tap(a, "Menu/Screens/SyncCode/Copy/ShareButton");
    ASSERT_EQ(platform::ShareSheet::Requests().size(), 1u);
    EXPECT_NE(platform::ShareSheet::Requests()[0].body.find(code), std::string::npos);
    // A copy, since the record itself goes away with the program on the next line.
    first = *Database(a).Player();
    a.Game.reset();  // the program quits and closes the service's file
    service = ServiceFiles(a.DataDir.Path());
  }
  ASSERT_FALSE(service.empty());

  ProgramWorld b;
  // The identity and the copied files must be in place before Settle runs the program. With
  // another device ID the same service gives this device a separate account, which the ASSERT_NE
  // below confirms before anything is moved.
  b.DeviceId = "0123456789abcdef0123456789abcdef";
  for (const auto& [name, bytes] : service) ASSERT_TRUE(platform::WriteFileAtomic(b.DataDir.Path() / name, bytes));
  Settle(b);
  ASSERT_NE(Database(b).Player()->DatabaseID, first.DatabaseID) << "the second device has an account of its own";
  ShowOwnSyncCode(b);
  Tap(b, "Menu/Screens/SyncCode/Copy/EnterButton");
  BaseSyncCodeView& sync = *b.Game->Main.Account.SyncCode;
  Retype(b, *sync.EnterIDInputField, copied);
  Tap(b, "Menu/Screens/SyncCode/Enter/SyncButton");
  SyncAccountView& choice = *b.Game->Main.Account.SyncAccount;
  ASSERT_TRUE(b.RunUntil([&] { return choice.IsOpen; }, 30)) << "the code names the first device's account";
  EXPECT_TRUE(b.Game->InMainMenu()) << "the flow went back to the main menu under the choice";
  EXPECT_EQ(choice.SyncOptional.BottomXPPlayerDataView->PlayerNameText->Text(), "Avi");

  TakeTheOtherAccount(b, first.DatabaseID);
  EXPECT_EQ(Database(b).Player()->FullName, "Avi");
  EXPECT_EQ(Database(b).Player()->GoldCoins, first.GoldCoins) << "the account's record, not the second device's";
  EXPECT_FALSE(choice.IsOpen);
}

// From the settings' e-mail button: the address and password typed and sent; until the answer is in.
void SignInByEmail(ProgramWorld& world, const std::string& email, const std::string& password) {
  Show(world, Screen::Settings);
  Tap(world, "Menu/Screens/Settings/EmailSyncButton");
  ASSERT_EQ(world.Game->Main.Menu.Menu->CurrentScreen, Screen::EmailLogin);
  LoginView& login = *world.Game->Main.Account.Login;
  Retype(world, *login.LoginEmailInputField, email);
  Retype(world, *login.LoginPasswordInputField, password);
  Tap(world, "Menu/Screens/EmailLogin/NotLoading/SignIn");
  ASSERT_TRUE(world.RunUntil([&] { return !login.EmailLoginLoadingContainer->ActiveSelf(); }, 30));
  world.Step();
}

std::string LoginRejection(ProgramWorld& world) {
  return world.Game->Main.Account.Login->EmailLoginRejectText->TranslatableTextRef->TranslationKey;
}

// Unlike the sync-code test, both devices talk to one service object that outlives them, so
// nothing is copied between folders. The first login with the address ties it to the first
// device's record; the same login on the second device then offers that record.
TEST(ProgramAccount, AnEmailLoginTakesTheRecordToAnotherDeviceOnlyWithTheRightPassword) {
  std::unique_ptr<SharedService> service = Embedded();
  PlayerData first;
  {
    ProgramWorld a(service->Clients(), 11);
    Settle(a);
    a.Game->Main.Flow->PlayerInfoChanged("Avi", "");
    Uploaded(a);
    SignInByEmail(a, "avi@mavo.io", "Blue-Card-7");
    EXPECT_EQ(LoginRejection(a), "");
    EXPECT_EQ(a.Game->Main.Menu.Menu->CurrentScreen, Screen::Settings) << "the address is now this record's";
    // Copied out because this world ends with the block, before the second device starts.
    first = *Database(a).Player();
  }

  ProgramWorld b(service->Clients(), 21);
  Settle(b);
  const std::string own = Database(b).Player()->DatabaseID;
  ASSERT_NE(own, first.DatabaseID) << "the second device has an account of its own";
  SyncAccountView& choice = *b.Game->Main.Account.SyncAccount;
  // Differs from the real password only in the case of two letters, so this also shows that case
  // counts. The refusal must neither queue an account choice nor change the record in use.
  SignInByEmail(b, "avi@mavo.io", "blue-card-7");
  EXPECT_EQ(LoginRejection(b), "unabletologin");
  EXPECT_EQ(b.Game->Main.Menu.Menu->CurrentScreen, Screen::EmailLogin);
  EXPECT_FALSE(choice.PendingSyncAccountPopup);
  EXPECT_EQ(Database(b).Player()->DatabaseID, own) << "a wrong password moves nothing";

  SignInByEmail(b, "avi@mavo.io", "Blue-Card-7");
  ASSERT_TRUE(b.RunUntil([&] { return choice.IsOpen; }, 30)) << "the address names the first device's record";
  EXPECT_EQ(LoginRejection(b), "");
  EXPECT_EQ(choice.SyncOptional.BottomXPPlayerDataView->PlayerNameText->Text(), "Avi");
  TakeTheOtherAccount(b, first.DatabaseID);
  EXPECT_EQ(Database(b).Player()->FullName, "Avi");

  // Signing in again from the start shows that the move is kept by the service and was not just a
  // change in the running program.
  b.Restart();
  Settle(b);
  EXPECT_EQ(Database(b).Player()->DatabaseID, first.DatabaseID) << "the device's pointer moved on the service";
  EXPECT_EQ(Database(b).Player()->FullName, "Avi");
}

TEST(ProgramAccount, APasswordRecoveredThroughTheMailedLinkReplacesTheOldOne) {
  // Declared before the service, so it is destroyed after it and the mail folder's parent lasts as
  // long as the service may write there.
  testing_support::TempDir outbox(false);
  std::unique_ptr<SharedService> service = Embedded([&](servers::cloud::ServiceSettings& settings) {
    settings.mailOutbox = (outbox / "mail").string();
    // The link in the mail must start with this address; the pattern further down spells it out
    // again, so the two have to change together.
    settings.publicBaseUrl = "https://cloud.mavo.test";
  });
  ProgramWorld world(service->Clients(), 11);
  Settle(world);
  SignInByEmail(world, "avi@mavo.io", "Blue-Card-7");
  ASSERT_EQ(world.Game->Main.Menu.Menu->CurrentScreen, Screen::Settings);

  Show(world, Screen::EmailLogin);
  Tap(world, "Menu/Screens/EmailLogin/NotLoading/ForgotPassword");
  ASSERT_EQ(world.Game->Main.Menu.Menu->CurrentScreen, Screen::EmailRecoverPassword);
  Retype(world, *world.Game->Main.Account.Recover->PasswordRecoverInputField, "avi@mavo.io");
  Tap(world, "Menu/Screens/EmailRecoverPassword/NotLoading/Recover");
  ASSERT_TRUE(world.RunUntil([&] { return world.Game->Main.Menu.Menu->CurrentScreen == Screen::EmailRecoverPasswordSent; }, 30));

  std::vector<std::string> mail;
  for (const auto& entry : std::filesystem::directory_iterator(outbox / "mail"))
    mail.push_back(platform::ReadWholeFile(entry.path()).value_or(""));
  // A directory is listed in no set order, so exactly one mail is required before mail[0] is taken
  // as the recovery mail. It also shows that the earlier login sent none.
  ASSERT_EQ(mail.size(), 1u);
  EXPECT_EQ(mail[0].rfind("To: avi@mavo.io\r\n", 0), 0u) << mail[0];
  // The match points into mail[0] instead of copying it, so the mail must stay unchanged until the
  // token has been used. The token is captured as 64 lowercase hex digits.
  std::smatch link;
  ASSERT_TRUE(std::regex_search(mail[0], link, std::regex("https://cloud\\.mavo\\.test/auth/reset\\?token=([0-9a-f]{64})")));
  // Stands in for the browser: the reset form is handed directly to the service, with the token
  // from the mail and the new password given twice.
  servers::cloud::ApiResponse reset = service->Embedded->Service().ResetPasswordPage(
      true, "/auth/reset", "token=" + link[1].str() + "&password=New-Card-8&confirm=New-Card-8", "127.0.0.1");
  EXPECT_EQ(reset.status, 200) << reset.body;

  Tap(world, "Menu/Screens/EmailRecoverPasswordSent/Ok");
  EXPECT_EQ(world.Game->Main.Menu.Menu->CurrentScreen, Screen::EmailLogin);
  // The old password is tried first, while a refusal can still be seen; the new one must then
  // clear the rejection and lead back to Settings.
  SignInByEmail(world, "avi@mavo.io", "Blue-Card-7");
  EXPECT_EQ(LoginRejection(world), "unabletologin") << "the old password is refused";
  SignInByEmail(world, "avi@mavo.io", "New-Card-8");
  EXPECT_EQ(LoginRejection(world), "");
  EXPECT_EQ(world.Game->Main.Menu.Menu->CurrentScreen, Screen::Settings);
}

TEST(ProgramAccount, DeletingTheAccountNeedsBothConfirmations) {
  ProgramWorld world;
  Settle(world);
  Show(world, Screen::Settings);
  struct Case {
    const char* name;
    bool first, second, flagged;
  };
  // The cases share one world and their order matters. Confirming both prompts sets the flag on
  // the record, and the two cancelled cases expect it unset, so that case comes last.
  for (const Case& c : {Case{"cancel first", false, false, false}, Case{"cancel second", true, false, false},
                        Case{"confirm both", true, true, true}}) {
    SCOPED_TRACE(c.name);
    Tap(world, "Menu/Screens/Settings/DeleteAccountButton");
    ASSERT_TRUE(BasicPopup(world).IsOpen);
    EXPECT_EQ(Title(world), "deleteaccount");
    Answer(world, c.first);
    // Denying the first prompt must end the matter, so the second one is looked for only after a
    // yes. In "cancel second" that means yes, then no, and still no flag.
    if (c.first) {
      EXPECT_EQ(Title(world), "areyousuretitle");
      Answer(world, c.second);
    }
    EXPECT_FALSE(BasicPopup(world).IsOpen);
    // The flag is compared in the local record and in the service's copy, so a pending upload has
    // to finish first.
    Uploaded(world);
    EXPECT_EQ(Database(world).Player()->IsFlaggedForDeletion, c.flagged);
    EXPECT_EQ(ServerDocument(world).IsFlaggedForDeletion, c.flagged);
  }
}

TEST(ProgramAccount, TheAccountChoiceAndTheSignUpWaitForTheMenuWhileAGameRuns) {
  ProgramWorld world;
  Settle(world);
  world.Game->Main.Settings->RoundStructure = BaseGameSettings::GameRoundStructure::SingleRound;
  ASSERT_TRUE(world.Pointer->Tap("Menu/Screens/MainMenu/SinglePlayButton"));
  ASSERT_TRUE(world.RunUntil([&] { return world.InGame() && world.Shown() && world.Shown()->State == GameState::Ongoing; }, 20));

  // A choice arriving mid-game, as the player-data master offers one.
  SyncAccountView& choice = *world.Game->Main.Account.SyncAccount;
  // Records which account was picked. It must still be empty at the end, because opening the
  // choice is not the same as answering it.
  std::string kept;
  PlayerData other = *Database(world).Player();
  other.FullName = "Other";
  // The player's own record fills the top entry and the renamed copy the bottom one, each with its
  // own callback.
  choice.FillSyncAccount([&] { kept = "top"; }, [&] { kept = "bottom"; }, nullptr, *Database(world).Player(), other);
  choice.SetSyncAccountPopupState(true, true);
  IPopupManager::Instance->ShowPopup(choice, false);
  SignUpBonusPopupView& signUp = *world.Game->Main.Menu.More->Rewards.SignUp;
  IPopupManager::Instance->ShowPopup(signUp, false);  // a login completing mid-game for a new player
  // Gives both popups time to open if they were going to, so that finding them closed means they
  // were held back.
  world.RunUntil([] { return false; }, 2);
  EXPECT_FALSE(choice.IsOpen) << "never over a running game";
  EXPECT_FALSE(signUp.IsOpen);
  EXPECT_TRUE(world.InGame());

  // Leaves the game for the main menu. Both popups requested during play must then open without
  // being requested again, so neither may be dropped in favour of the other.
  world.Game->Main.Flow->ResetFlow(true, true, true);
  ASSERT_TRUE(world.RunUntil([&] { return world.Game->InMainMenu(); }, 10));
  EXPECT_TRUE(world.RunUntil([&] { return choice.IsOpen; }, 2)) << "back in the menu it opens";
  EXPECT_TRUE(choice.PendingSyncAccountPopup);
  EXPECT_TRUE(signUp.IsOpen);
  EXPECT_EQ(kept, "");
}

}  // namespace
}  // namespace program_testing
