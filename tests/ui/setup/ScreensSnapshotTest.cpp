// The set-up, friends and account screens drawn by the real renderer into PNG snapshots, each against
// its committed reference (English and Hebrew for the set-up and login screens), and every text of
// them drawn with a real font inside its box in all eleven languages.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "SetupWorld.h"
#include "SnapshotCheck.h"
#include "core/NonHumanPlayerInfoGenerator.h"
#include "core/PlayerData.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/StageRenderer.h"
#include "platform/render/TextureStore.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/InputField.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Stage.h"
#include "platform/toolkit/Toggle.h"
#include "ui/account/AccountPrefabs.h"
#include "ui/account/AvatarView.h"
#include "ui/account/BaseSyncCodeView.h"
#include "ui/account/LoginView.h"
#include "ui/account/SyncAccountView.h"
#include "ui/friends/FriendsEntryView.h"
#include "ui/friends/MavoPrivateGameInviteFriendsView.h"
#include "ui/images/ImageURLLoader.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/setup/MavoCustomGameViewInvitational.h"
#include "ui/setup/MavoCustomGameViewMultiplayer.h"

namespace {

namespace rd = platform::render;
namespace tk = platform::toolkit;
using setup_testing::SetupWorld;
using Screen = BaseMenuView::MenuScreenName;
using Language = TranslateUtil::LanguageName;

constexpr const char* kReferences = "tests/ui/setup/reference";

// Every menu screen of this work in one world, drawn at half size by SDL's software renderer.
struct DrawnScreens {
  // The account layer is built on the menu of the existing world and initialised before it is
  // filled with a player. The male avatar addresses come first in the list, followed by the female
  // ones.
  explicit DrawnScreens(Language language) : World(language) {
    AccountSceneRefs refs;
    refs.AvatarURLs = World.Names->MaleAvatarURLs;
    refs.AvatarURLs.insert(refs.AvatarURLs.end(), World.Names->FemaleAvatarURLs.begin(),
                           World.Names->FemaleAvatarURLs.end());
    Account = BuildAccountLayer(World.Scene(), World.Stage, World.Menu, refs);
    InitAccountLayer(Account);
    Account.SyncAccount->SetIsSyncAccountPopupDisplayAllowed(true);
    Account.Avatar->UpdatePlayerData(menu_testing::MenuWorld::Player(), nullptr, true);
    AddMenuTextures(Textures);
    // Pictures finished by the image loader are copied into the texture store under the name the
    // loader gives them, where the renderer finds them. The callback keeps a pointer to this
    // object, so the object must stay where it was constructed.
    World.Loader->UploadTexture = [this](const std::string& name, const platform::RgbaImage& pixels) {
      rd::Pixmap pixmap(pixels.width, pixels.height);
      std::memcpy(pixmap.Data(), pixels.pixels.data(), pixels.pixels.size());
      Textures.Add(name, pixmap);
    };
  }
  // Lets the world settle, clears the target to opaque black and draws the stage, so nothing of an
  // earlier frame remains in the picture. The pixels are read back as the last step.
  rd::Pixmap Frame() {
    World.RunFor(1);  // tweens and backdrops at rest
    SDL_SetRenderDrawColor(Target.Renderer(), 0, 0, 0, 255);
    SDL_RenderClear(Target.Renderer());
    Ui.Draw(World.Stage);
    return Target.Read();
  }
  void Show(Screen screen) { World.Show(screen); }
  void FillPicker() {
    auto& picker = *World.Setup.Picker;
    picker.HeldPvPCompetitionDatas = [] { return std::vector<PvPCompetitionData>{{.OpponentID = "u-ben", .MyScore = 4, .OpponentScore = 2}}; };
    // The four friends cover different rows: in the lobby, in a room, with no status given, and
    // with an incompatible version. One name is Hebrew, so right-to-left text appears in the
    // English picture too.
    picker.Fill({SetupWorld::Friend("Ben", "u-ben", FriendsOnlineStatus::InLobby),
                 SetupWorld::Friend("אנה", "u-anna", FriendsOnlineStatus::InRoom), SetupWorld::Friend("Carl", "u-carl"),
                 SetupWorld::Friend("Old", "u-old", FriendsOnlineStatus::IncompatibleVersion)},
                false);
    // The entries are used only after these two frames; the toggle below indexes into the list and
    // needs at least two of them.
    World.Frame();
    World.Frame();
    picker.FullEntries()[1]->ToggleComponent->SetIsOn(true);
  }

  SetupWorld World;
  AccountLayer Account;
  // The order of these members matters. The texture store takes its renderer from Target, and the
  // stage renderer takes both, so Target has to be constructed first and destroyed last of the
  // three.
  rd::OffscreenTarget Target{540, 960};
  rd::TextureStore Textures{Target.Renderer()};
  rd::StageRenderer Ui{Target.Renderer(), Textures, tk::FontRegistry::Default()};
};

class ScreensSnapshotTest : public ::testing::TestWithParam<Language> {
protected:
  // A fatal failure in SetUp keeps the test body from running, so missing fonts give this one
  // message instead of a picture that cannot match its reference.
  void SetUp() override {
    ASSERT_TRUE(tk::FontRegistry::Default().HasRealFonts()) << "fonts-dejavu-core and fonts-wqy-microhei are needed";
  }
  // Builds the reference name from screen and language, for example "login-hebrew". GetParam works
  // only inside a parameterised test, so the English-only tests below pass their names directly.
  static std::string Name(const char* screen) {
    return std::string(screen) + (GetParam() == Language::Hebrew ? "-hebrew" : "-english");
  }
};

TEST_P(ScreensSnapshotTest, LoginScreenWithARefusal) {
  DrawnScreens drawn(GetParam());
  drawn.Show(Screen::EmailLogin);
  drawn.Account.Login->LoginEmailInputField->SetText("dana@mavo.io");
  drawn.Account.Login->LoginPasswordInputField->SetText("secret");
  // The refusal is produced by handing the view a failed result directly, without a login request
  // having to run.
  drawn.Account.Login->LoginRequestFinished(false);
  testing_support::ExpectMatchesReferenceIn(kReferences, Name("login"), drawn.Frame());
}

TEST_P(ScreensSnapshotTest, RecoveryScreenWithARefusal) {
  DrawnScreens drawn(GetParam());
  drawn.Show(Screen::EmailRecoverPassword);
  // The address has no dot after the "@", which is enough for the screen to refuse it when the
  // request is handled.
  drawn.Account.Recover->PasswordRecoverInputField->SetText("dana@mavo");
  drawn.Account.Recover->PasswordRecoverRequestHandle();
  testing_support::ExpectMatchesReferenceIn(kReferences, Name("recovery"), drawn.Frame());
}

TEST_P(ScreensSnapshotTest, RecoverySentScreen) {
  DrawnScreens drawn(GetParam());
  drawn.Show(Screen::EmailRecoverPasswordSent);
  testing_support::ExpectMatchesReferenceIn(kReferences, Name("recovery-sent"), drawn.Frame());
}

TEST_P(ScreensSnapshotTest, CustomGameScreen) {
  DrawnScreens drawn(GetParam());
  drawn.World.Settings->SetMultiPlayersNum(3);
  drawn.World.Settings->SetSingleTurnTimeIndex(0);
  // Init runs after the two preferences have been stored, so the screen is set up from three
  // players and the first turn time.
  drawn.World.Setup.Custom->Init();
  drawn.Show(Screen::CustomGame);
  testing_support::ExpectMatchesReferenceIn(kReferences, Name("custom-game"), drawn.Frame());
}

TEST_P(ScreensSnapshotTest, PrivateGameScreenWithFriends) {
  DrawnScreens drawn(GetParam());
  drawn.Show(Screen::PrivateGame);
  drawn.FillPicker();
  testing_support::ExpectMatchesReferenceIn(kReferences, Name("private-game"), drawn.Frame());
}

TEST_P(ScreensSnapshotTest, RoomCodeEntry) {
  DrawnScreens drawn(GetParam());
  drawn.Show(Screen::PrivateGame);
  drawn.World.Setup.Invitational->OpenInvitationalGameCodeInputPopup();
  // The code is typed through the input driver, so the popup must already be open with its field
  // on show.
  drawn.World.Driver.Type(*drawn.World.Setup.Invitational->InvitationalRoomNameInputField, "4021");
  testing_support::ExpectMatchesReferenceIn(kReferences, Name("room-code"), drawn.Frame());
}

// The generator gives the two instances readable names, such as the suffix "Hebrew", in place of
// the numbers 0 and 1.
INSTANTIATE_TEST_SUITE_P(EnglishAndHebrew, ScreensSnapshotTest, ::testing::Values(Language::English, Language::Hebrew),
                         [](const auto& info) { return info.param == Language::Hebrew ? "Hebrew" : "English"; });

TEST(ScreensSnapshot, SyncCodeScreen) {
  DrawnScreens drawn(Language::English);
  drawn.Show(Screen::SyncCode);
  drawn.Account.SyncCode->Fill("482913");
  testing_support::ExpectMatchesReferenceIn(kReferences, "sync-code", drawn.Frame());
}

TEST(ScreensSnapshot, AccountChoicePopup) {
  DrawnScreens drawn(Language::English);
  drawn.Show(Screen::MainMenu);
  PlayerData other = menu_testing::MenuWorld::Player(300, 40, 9100);
  other.FullName = "Avi";
  other.ImageUrl = drawn.World.Names->MaleAvatarURLs[0];
  SyncAccountView& choice = *drawn.Account.SyncAccount;
  // The three callbacks do nothing, because only the look of the popup is wanted. The current
  // player and the other account are passed side by side for the choice.
  choice.FillSyncAccount([] {}, [] {}, [] {}, menu_testing::MenuWorld::Player(), other);
  choice.SetSyncAccountPopupState(true, false);
  drawn.World.Popups.Manager->ShowPopup(choice, false);
  choice.SyncOptional.BottomToggle->SetIsOn(true);
  testing_support::ExpectMatchesReferenceIn(kReferences, "account-choice", drawn.Frame());
}

TEST(ScreensSnapshot, AvatarScreen) {
  DrawnScreens drawn(Language::English);
  drawn.Show(Screen::Avatar);
  drawn.Account.Avatar->ChooseAvatar(drawn.World.Names->MaleAvatarURLs[1]);
  testing_support::ExpectMatchesReferenceIn(kReferences, "avatar", drawn.Frame());
}

// Every label of the node's tree that shows text: drawn in real fonts only, and within its box.
void ExpectTextsFit(const tk::Node& node, const std::string& language) {
  // An inactive node ends the descent, so its whole subtree is left out: hidden texts are not
  // drawn and need not fit.
  if (!node.ActiveInHierarchy()) return;
  if (const tk::Label* label = node.Get<tk::Label>(); label && !label->DisplayedText().empty()) {
    const tk::LaidOutText& layout = label->Layout();
    for (const tk::TextRun& run : layout.Runs)
      EXPECT_GE(run.Face, 0) << language << ": no font for \"" << run.Text << "\" in " << node.Path();
    const tk::Vec2 box = node.Rect().Size();
    // One unit of tolerance is allowed in width and height, so a box 200 wide accepts a text up to
    // 201.
    EXPECT_LE(layout.Size.x, box.x + 1) << language << ": " << node.Path() << " \"" << label->DisplayedText() << "\"";
    EXPECT_LE(layout.Size.y, box.y + 1) << language << ": " << node.Path() << " \"" << label->DisplayedText() << "\"";
  }
  for (const auto& child : node.Children()) ExpectTextsFit(*child, language);
}

TEST(ScreensSnapshot, EveryTextFitsInEveryLanguage) {
  // The languages are taken from the enum's own table, so one added there is tested without a
  // change here. A new set of screens is built for each.
  for (const auto& member : EnumNames<Language>::Members) {
    SCOPED_TRACE(member.Name);
    DrawnScreens drawn(member.Value);
    const std::string language(member.Name);
    for (Screen screen : {Screen::EmailLogin, Screen::EmailRecoverPassword, Screen::EmailRecoverPasswordSent, Screen::SyncCode,
                          Screen::Avatar, Screen::CustomGame, Screen::PrivateGame}) {
      drawn.Show(screen);
      // These two screens need extra steps before their texts exist or show: the friends list has
      // to be filled and the code entry opened.
      if (screen == Screen::PrivateGame) drawn.FillPicker();
      if (screen == Screen::SyncCode) drawn.Account.SyncCode->EnterIDPressed();
      drawn.Frame();
      ExpectTextsFit(*drawn.World.Menu.Canvas, language);
    }
    // The private game screen was the last in the loop, so the popup opens over it. It is looked
    // up on the stage by name and checked separately from the menu canvas.
    drawn.World.Setup.Invitational->OpenInvitationalGameCodeInputPopup();
    drawn.Frame();
    ExpectTextsFit(*drawn.World.Stage.Find("RoomCodePopup"), language);
  }
}

}  // namespace
