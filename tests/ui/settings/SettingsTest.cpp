// The settings screen over the real popup layer, sound service and local storage: toggles, the language
// cycle, the single-player options, the pages, the account prompts, and preferences kept in the
// preference file across a restart.
#include <gtest/gtest.h>

#include <memory>

#include "UITestScene.h"
#include "core/TranslateText.h"
#include "platform/engine/GameObject.h"
#include "platform/phone/UrlOpener.h"
#include "platform/render/AudioPort.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "ui/SceneNode.h"
#include "ui/popups/BackgroundBlockerView.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/BaseSimplePopup.h"
#include "ui/popups/PopupPrefabs.h"
#include "ui/settings/MavoSettingsView.h"
#include "ui/settings/SettingsPrefab.h"
#include "ui/sound/MavoSoundMaster.h"
#include "ui/sound/StandardSoundTables.h"
#include "ui/widgets/ButtonUtil.h"

namespace {

namespace tk = platform::toolkit;
using Language = TranslateUtil::LanguageName;
using Setting = BaseAnalyticsMaster::SettingsScreenSettings;

// Setting changes and popup events go into one list in the order they arrive, so a test can
// compare the complete sequence, for example "Vibrate=False" followed by "Vibrate=True".
class SettingsAnalytics : public BaseAnalyticsMaster {
public:
  std::vector<std::string> Lines;
  void SendSettingChangedEvent(SettingsScreenSettings setting, const std::string& value) override {
    Lines.push_back(EnumToText(setting) + "=" + value);
  }
  void SendPopupEvent(const std::string& name) override { Lines.push_back("popup " + name); }
};

// The test writes State directly. That raises no event, so a test that wants listeners to react
// has to fire ELoginPublicStateChanged itself.
class FakeLogin : public LoginMaster {
public:
  LoginPublicStates State = LoginPublicStates::LoggedOut;
  LoginPublicStates LoginPublicState() const override { return State; }
};

// The settings screen in a headless scene over the given preference store.
class SettingsWorld : public ui_testing::UITestScene {
public:
  // The order follows the dependencies: the analytics instance and the stored language come first,
  // then the sound service and the popup layer, and then the screen, which gets its references and
  // addresses before Init and is activated last. Two worlds over the same store behave like two
  // runs of the program.
  explicit SettingsWorld(std::shared_ptr<platform::MemoryPreferenceStore> store) : UITestScene(std::move(store)) {
    BaseAnalyticsMaster::Instance = &Analytics;
    platform::UrlOpener::ResetForTests();
    platform::UrlOpener::SetLauncher("true");
    platform::UrlOpener::SetWaitForLauncher(true);
    // The language button steps through this list, so with two entries a second press returns to
    // the first language.
    Settings->SupportedLanguages = {Language::English, Language::Hebrew};
    // The language kept by an earlier run, as the start-up applies it.
    Translate->SetCurrentLanguage(Settings->Language());
    Scene().Build([this] {
      Sounds = &Scene().CreateObject("Sounds").AddComponent<MavoSoundMaster>();
      FillStandardSoundTables(*Sounds, Audio);
    });
    Sounds->Init();
    Popups = BuildPopupLayer(Scene(), Stage);
    Popups.Backdrop->Init();
    Popups.Manager->Init();
    Scene().Build([this] { Screen = BuildSettingsScreen(Scene(), *Canvas, nullptr); });
    View = Screen.View;
    View->TranslateUtilRef = Translate;
    View->LocalStorageRef = Storage;
    View->LoginMasterRef = &Login;
    View->SupportSiteURL = "https://support.mavo-game.example";
    View->RulesURL = "https://www.mavo-game.example/rules-en.pdf";
    View->HebrewRulesURL = "https://www.mavo-game.example/rules-he.pdf";
    View->Init();
    Screen.Object->SetActive(true);
    Frame();
  }
  ~SettingsWorld() {
    // The global pointer is cleared only if it still points to this world's recorder, so a
    // recorder installed by someone else in the meantime is left in place.
    if (BaseAnalyticsMaster::Instance == &Analytics) BaseAnalyticsMaster::Instance = nullptr;
    platform::UrlOpener::ResetForTests();
  }

  // Presses the button through the input driver and lets one frame pass, so the screen has reacted
  // when the caller looks. An unknown name makes at() throw, which fails the test instead of
  // quietly tapping nothing.
  bool Tap(const std::string& button) {
    const bool tapped = Driver.Tap(*Screen.Buttons.at(button));
    Frame();
    return tapped;
  }
  static std::string Text(tk::Label* label) { return label ? label->Text() : "<none>"; }
  // A TranslateText is not a label itself. The shown string is read from the tk::Label on the same
  // scene node.
  static std::string Text(TranslateText* label) { return SceneNode::Of(label->Object())->Get<tk::Label>()->Text(); }
  // Plays a sound and tells whether it reached the audio device.
  bool SoundAudible() {
    // Earlier plays are forgotten first, so the answer depends on this one sound alone. The
    // recorder is set up with the clip name Sound.LevelUp to match.
    Audio.Clear();
    Sounds->PlayNamedSound(ISoundPlayer::SoundName::LevelUp);
    return !Audio.Plays().empty();
  }
  // Taps the basic popup's left or right button (short or long text).
  void Answer(bool confirm) {
    BaseSimplePopup& popup = *Popups.BasicPopup;
    platform::GameObject* button = popup.LeftBtn->ActiveInHierarchy()           ? (confirm ? popup.LeftBtn : popup.RightBtn)
                                   : confirm ? popup.LongTextLeftButton : popup.LongTextRightButton;
    ASSERT_TRUE(Driver.Tap(*SceneNode::Of(*button)));
    Frame();
  }

  SettingsAnalytics Analytics;
  FakeLogin Login;
  platform::render::RecordingAudio Audio{{"Sound.LevelUp"}};
  MavoSoundMaster* Sounds = nullptr;
  PopupLayer Popups;
  SettingsScreen Screen;
  MavoSettingsView* View = nullptr;
};

class SettingsTest : public ::testing::Test {
protected:
  testing_support::TempDir Folder{false};
  // A new store object is opened on the same file at each call, so a second world sees only what
  // the first one wrote to disk.
  std::shared_ptr<platform::FilePreferenceStore> OpenStore() {
    return std::make_shared<platform::FilePreferenceStore>(Folder / "preferences.json");
  }
};

// Three worlds follow each other on one preference file. The inner scopes destroy a world before
// the next is built, as a restart would: the first changes language and sound, the second finds
// the changes and undoes them, the third finds them undone.
TEST_F(SettingsTest, LanguageAndSoundAreKeptAfterARestart) {
  {
    SettingsWorld world(OpenStore());
    // Two bytes make one letter, and the letters are stored in visual order: the string begins
    // with tav, the last letter of the word, and ends with ayin, its first.
    EXPECT_EQ(world.Text(world.View->LanguageText), "\xD7\xAA\xD7\x99\xD7\xA8\xD7\x91\xD7\xA2")
        << "in English the button names Hebrew, in Hebrew letters (shaped right to left)";
    EXPECT_TRUE(world.SoundAudible());
    ASSERT_TRUE(world.Tap("LanguageButton"));
    EXPECT_EQ(TranslateUtil::CurrentLanguage(), Language::Hebrew);
    EXPECT_EQ(world.Text(world.View->LanguageText), "English");
    ASSERT_TRUE(world.Tap("SoundButton"));
    EXPECT_FALSE(world.SoundAudible()) << "sound off mutes the sound service";
    EXPECT_TRUE(world.View->SoundOffImage->ActiveSelf());
    EXPECT_FALSE(world.View->SoundOnImage->ActiveSelf());
    // The normal and the pressed picture are changed together. If just one were swapped, the
    // button would flash in the other colour while held down.
    EXPECT_EQ(world.View->SoundButtonImage->GetSprite()->Texture, settings_art::RedUp);
    EXPECT_EQ(world.View->SoundButton->PressedSprite()->Texture, settings_art::RedDown);
    EXPECT_EQ(world.Analytics.Lines, std::vector<std::string>{"Language=Hebrew"})
        << "the game's sound button sends no setting event";
  }
  {
    SettingsWorld world(OpenStore());
    // Nothing has been tapped in this world yet, so the language, the muted sound and the red
    // button all come from the file.
    EXPECT_EQ(TranslateUtil::CurrentLanguage(), Language::Hebrew);
    EXPECT_FALSE(world.Settings->SoundsOn());
    EXPECT_FALSE(world.SoundAudible());
    EXPECT_EQ(world.View->SoundButtonImage->GetSprite()->Texture, settings_art::RedUp);
    // And back.
    ASSERT_TRUE(world.Tap("LanguageButton"));
    ASSERT_TRUE(world.Tap("SoundButton"));
    EXPECT_EQ(TranslateUtil::CurrentLanguage(), Language::English);
    EXPECT_TRUE(world.SoundAudible());
    EXPECT_EQ(world.View->SoundButtonImage->GetSprite()->Texture, settings_art::GreenUp);
  }
  // Shows that switching back was written as well. If it had changed only the running screen,
  // Hebrew and the muted sound would return here.
  SettingsWorld world(OpenStore());
  EXPECT_EQ(TranslateUtil::CurrentLanguage(), Language::English);
  EXPECT_TRUE(world.Settings->SoundsOn());
}

// The framework's screen, with the labels, flags and ribbon the game's screen does not refresh.
struct FrameworkScreen {
  // The ribbon hangs below the view's own object, while the labels and the flag are made directly
  // on the canvas. Init comes last, once the view's fields have been filled.
  explicit FrameworkScreen(SettingsWorld& world) {
    world.Scene().Build([&] {
      platform::GameObject& object = world.Scene().CreateObject("FrameworkSettings");
      View = &object.AddComponent<SettingsView>();
      Ribbon = &world.Scene().CreateObject("Ribbon", &object);
    });
    // The list holds the addresses of the view's label pointers, so the assignment in the loop
    // sets the fields themselves and gives each a label of its own.
    for (tk::Label** label : {&View->SinglePlayersNumButtonText, &View->SingleTurnTimeButtonText, &View->SoundsToggleText,
                              &View->VibrateToggleText, &View->ShowPlayerOnlineStateToggleText, &View->LevelText}) {
      *label = &world.Canvas->CreateChild("Label").Add<tk::Label>();
    }
    Flag = &world.Canvas->CreateChild("Flag").Add<tk::Image>();
    View->FlagButtonImages = {Flag};
    View->Flags = {{Language::English, tk::Sprite::WholeTexture("flag.english", 96, 64)},
                   {Language::Hebrew, tk::Sprite::WholeTexture("flag.hebrew", 96, 64)}};
    View->FreeSinglePlayGameRibbon = Ribbon;
    View->TranslateUtilRef = world.Translate;
    View->Init();
  }
  SettingsView* View = nullptr;
  platform::GameObject* Ribbon = nullptr;
  tk::Image* Flag = nullptr;
};

TEST_F(SettingsTest, SinglePlayerOptionsCycleAndWrap) {
  SettingsWorld world(std::make_shared<platform::MemoryPreferenceStore>());
  FrameworkScreen screen(world);
  SettingsView& view = *screen.View;
  struct Case {
    int seats;
    std::vector<std::string> players;  // shown after each press
  };
  // Every case starts from two players. With four seats the presses give 3 and 4 and then wrap to
  // 2; with three they give 3 and then 2. Two is the lowest value, so with two seats, or even one,
  // the number stays at 2.
  for (const Case& c : {Case{4, {"3", "4", "2", "3"}}, Case{3, {"3", "2", "3"}}, Case{2, {"2", "2"}}, Case{1, {"2"}}}) {
    SCOPED_TRACE(c.seats);
    world.Settings->AvailableSeats = c.seats;
    world.Settings->SetSinglePlayersNum(2);
    for (const std::string& expected : c.players) {
      view.SinglePlayersNumPressed();
      EXPECT_EQ(world.Text(view.SinglePlayersNumButtonText), expected);
      EXPECT_EQ(screen.Ribbon->ActiveSelf(), expected == "2") << "the free-game ribbon shows for two players";
    }
  }
  // The last case left the number at 2, for which the ribbon was showing, so it is the economy
  // type alone that hides it now. UpdateTranslations is what refreshes it.
  world.Settings->TypeOfEconomy = BaseGameSettings::EconomyType::None;
  view.UpdateTranslations();
  EXPECT_FALSE(screen.Ribbon->ActiveSelf()) << "no ribbon outside the coin economy";

  // Index 4 is 45 seconds. The presses move to index 5, which is 60, wrap to index 0, which is 8,
  // and go on to 12.
  world.Settings->SetSingleTurnTimeIndex(4);  // of 8, 12, 20, 30, 45, 60
  for (const char* expected : {"60", "8", "12"}) {
    view.SingleTurnTimePressed();
    EXPECT_EQ(world.Text(view.SingleTurnTimeButtonText), expected);
  }
  // From level 0 the presses reach 1, "Pro", then 2, which shows an empty text, and wrap to 0,
  // "Easy".
  world.Settings->SetDifficultyLevel(0);  // of 0, 1, 2: the last has no name
  for (const char* expected : {"Pro", "", "Easy"}) {
    view.LevelPressed();
    EXPECT_EQ(world.Text(view.LevelText), expected);
  }
  // With empty tables there is no next entry and no length to wrap at, so a press has to leave the
  // stored choice and its label as they are.
  world.Settings->SinglePlayerDifficulties.clear();
  world.Settings->GameTimesLowToHigh.clear();
  view.LevelPressed();  // empty tables change nothing
  view.SingleTurnTimePressed();
  EXPECT_EQ(world.Text(view.LevelText), "Easy");

  // The language cycles through the supported list and the flag follows.
  EXPECT_EQ(screen.Flag->GetSprite()->Texture, "flag.english");
  view.LanguagePressed();
  EXPECT_EQ(screen.Flag->GetSprite()->Texture, "flag.hebrew");
  // The expected word is looked up while Hebrew is current, so the check proves that the other
  // labels were translated along with the flag.
  EXPECT_EQ(world.Text(view.SoundsToggleText), TranslateUtil::Translate("on"));
  view.LanguagePressed();
  EXPECT_EQ(TranslateUtil::CurrentLanguage(), Language::English);
  // The current language, English, is now missing from the list. The press keeps it rather than
  // jumping to Hebrew, yet still reports it, which is why "Language=English" stands twice in the
  // list below.
  world.Settings->SupportedLanguages = {Language::Hebrew};
  view.LanguagePressed();
  EXPECT_EQ(TranslateUtil::CurrentLanguage(), Language::English) << "a language outside the list stays";
  EXPECT_EQ(world.Analytics.Lines, (std::vector<std::string>{"Language=Hebrew", "Language=English", "Language=English"}));
}

TEST_F(SettingsTest, FrameworkTogglesStoreReportAndRefreshTheirLabels) {
  SettingsWorld world(std::make_shared<platform::MemoryPreferenceStore>());
  FrameworkScreen screen(world);
  SettingsView& base = *screen.View;
  int onlineClicks = 0;
  base.EShowPlayerOnlineStateClicked.Subscribe([&] { ++onlineClicks; });
  // Vibration is on in a new store, so the first press turns it off and the second turns it on
  // again; the label is read in between.
  base.VibratePressed();
  EXPECT_FALSE(world.Settings->VibrateOn());
  EXPECT_EQ(world.Text(base.VibrateToggleText), "Off");
  base.VibratePressed();
  base.ShowPlayerOnlineStatePressed();
  EXPECT_FALSE(world.Settings->ShowPlayerOnlineState());
  // The framework's version reports the change as "Sound=False", unlike the game's sound button,
  // which sends no setting event.
  base.SoundPressed();
  EXPECT_EQ(world.Analytics.Lines, (std::vector<std::string>{"Vibrate=False", "Vibrate=True", "ShowPlayerOnlineState=False",
                                                              "Sound=False"}));
  EXPECT_EQ(onlineClicks, 1);
  // The event can be raised without a press. The subscriber is called a second time, but the
  // stored value stays as the one press left it.
  base.FireShowPlayerOnlineStateChangedEvent();
  EXPECT_EQ(onlineClicks, 2);
  EXPECT_FALSE(world.Settings->ShowPlayerOnlineState()) << "firing the event changes nothing";
}

TEST_F(SettingsTest, PagesOpenSecureAddressesWithAnEncodedSupportText) {
  SettingsWorld world(std::make_shared<platform::MemoryPreferenceStore>());
  // The text contains characters with a meaning of their own in an address: "&", "/", "?", "=",
  // "#" and line breaks. They must arrive as %26, %2F, %3F, %3D, %23 and %0A, or the query would
  // be cut or split at them.
  world.View->SupportTextBuilder = [](const std::string& subject) {
    return "Name: Dana & Co\nId: a/b?c=1#x\nSubject: " + subject;
  };
  world.View->SupportButtonClicked();
  world.View->LoadTermsClicked();
  // The qualified name calls the framework's version directly and bypasses any override in the
  // game's screen.
  world.View->SettingsView::LoadPrivacyClicked();
  world.View->GameRulesPressed();
  // The rules address is picked at the press from the current language, so the same call opens the
  // English document before this line and the Hebrew one after it.
  world.Translate->SetCurrentLanguage(Language::Hebrew);
  world.View->GameRulesPressed();
  EXPECT_EQ(platform::UrlOpener::Opened(),
            (std::vector<std::string>{
                "https://support.mavo-game.example/mavo-support/"
                "?Name%3A%20Dana%20%26%20Co%0AId%3A%20a%2Fb%3Fc%3D1%23x%0ASubject%3A%20Support%20Request",
                "https://www.mavo-game.example/terms.html", "https://www.mavo-game.example/privacy.html",
                "https://www.mavo-game.example/rules-en.pdf", "https://www.mavo-game.example/rules-he.pdf"}));
}

TEST_F(SettingsTest, AccountDeletionNeedsBothStagesThroughThePopupManager) {
  SettingsWorld world(std::make_shared<platform::MemoryPreferenceStore>());
  int deletions = 0;
  world.View->EDeleteAccountConfirmed.Subscribe([&] { ++deletions; });
  struct Case {
    const char* name;
    bool first, second;
    int deletions;
  };
  // The last number is how often the confirmed event may fire. It is 1 only when both prompts are
  // confirmed; a cancel at either stage leaves it at 0.
  for (const Case& c : {Case{"cancel first", false, false, 0}, Case{"cancel second", true, false, 0},
                        Case{"confirm both", true, true, 1}}) {
    SCOPED_TRACE(c.name);
    deletions = 0;
    world.Analytics.Lines.clear();
    ASSERT_TRUE(world.Tap("DeleteAccountButton"));
    ASSERT_TRUE(world.Popups.BasicPopup->IsOpen);
    EXPECT_EQ(world.Text(world.Popups.BasicPopup->TitleText), "Delete account");
    world.Answer(c.first);
    // The first popup needs time to close before the second stage is looked at. Both use the same
    // popup object, so the title checked next tells which stage is showing.
    world.RunFor(1);
    if (c.first) {
      ASSERT_TRUE(world.Popups.BasicPopup->IsOpen) << "the second stage survives the first one's closing";
      EXPECT_EQ(world.Text(world.Popups.BasicPopup->TitleText), TranslateUtil::Translate("areyousuretitle"));
      world.Answer(c.second);
      world.RunFor(1);
    }
    EXPECT_FALSE(world.Popups.BasicPopup->IsOpen);
    EXPECT_EQ(deletions, c.deletions);
  }
}

TEST_F(SettingsTest, LogoutPromptsRaiseTheirDisconnectOnlyOnConfirm) {
  SettingsWorld world(std::make_shared<platform::MemoryPreferenceStore>());
  int apple = 0, facebook = 0;
  world.View->EDisconnectFromApple.Subscribe([&] { ++apple; });
  world.View->EDisconnectFromFacebook.Subscribe([&] { ++facebook; });
  // The first prompt is cancelled and the second confirmed, so a final count of 1 for Apple shows
  // that cancelling raised nothing.
  world.View->DisconnectFromAppleClicked();
  world.Frame();
  world.Answer(false);
  world.View->DisconnectFromAppleClicked();
  world.Frame();
  EXPECT_EQ(world.Text(world.Popups.BasicPopup->TitleText), TranslateUtil::Translate("logout"));
  world.Answer(true);
  world.View->DisconnectFromFBClicked();
  world.Frame();
  world.Answer(true);
  EXPECT_EQ(apple, 1);
  EXPECT_EQ(facebook, 1);
  EXPECT_FALSE(world.Popups.BasicPopup->IsOpen);

  std::vector<std::pair<LoginMaster::LoginStartSource, bool>> logins;
  // The second argument is true for a Facebook login and false for the Apple one. The third is not
  // part of this check and stays unnamed.
  world.View->ELoginRequested.Subscribe(
      [&](LoginMaster::LoginStartSource source, bool facebookLogin, bool) { logins.push_back({source, facebookLogin}); });
  world.View->SyncToFacebookClicked();
  world.View->AppleLoginClicked();
  EXPECT_EQ(logins, (std::vector<std::pair<LoginMaster::LoginStartSource, bool>>{
                        {LoginMaster::LoginStartSource::SyncFacebookFromAvatarScreen, true},
                        {LoginMaster::LoginStartSource::AppleLoginFromSettingsScreen, false}}));
}

TEST_F(SettingsTest, FrameworkLoginStateDrivesTheAccountButtons) {
  SettingsWorld world(std::make_shared<platform::MemoryPreferenceStore>());
  for (ButtonUtil* button : {world.View->DeleteAccountButton, world.View->SyncAccountButton, world.View->EmailSync}) {
    ASSERT_NE(button, nullptr);
    world.Login.State = LoginMaster::LoginPublicStates::LoggedOut;
    // The framework's handler is called by its qualified name because the game's screen reacts
    // differently: raising the event below reaches the game's handling, which leaves the buttons
    // as they were.
    world.View->SettingsView::LoginStateChanged();
    EXPECT_FALSE(button->isInteractable());
    world.Login.State = LoginMaster::LoginPublicStates::LoggedIn;
    world.Login.ELoginPublicStateChanged();
    EXPECT_FALSE(button->isInteractable()) << "the game's screen keeps its scene state";
    world.View->SettingsView::LoginStateChanged();
    EXPECT_TRUE(button->isInteractable());
  }
  int opened = 0;
  world.View->EEmailSyncClicked.Subscribe([&] { ++opened; });
  // The loop ended logged in with the framework's handler applied, so the e-mail button is
  // interactable and the tap can reach it.
  ASSERT_TRUE(world.Tap("EmailSyncButton"));
  EXPECT_EQ(opened, 1);
}

}  // namespace
