/*
 * Sets up a headless menu scene for tests and gives them helpers to read what it shows and plays.
 * The constructor changes settings and installs the global instances first, then creates the
 * utility components, initialises them, and builds the popup and menu layers on top. It ends by
 * feeding in a first player record and emptying the page views and sounds that this caused, so a
 * test reads only its own. The destructor takes the globals down again.
 */
#include "MenuWorld.h"

#include "core/NonHumanPlayerInfoGenerator.h"
#include "core/TranslateText.h"
#include "core/XPToLevelConverter.h"
#include "platform/engine/GameObject.h"
#include "platform/phone/ShareSheet.h"
#include "platform/phone/UrlOpener.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "ui/SceneNode.h"
#include "ui/images/ImageURLLoader.h"
#include "ui/popups/BackgroundBlockerView.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/screens/MavoMenuView.h"
#include "ui/screens/MavoProfileStripView.h"
#include "ui/sound/MavoSoundMaster.h"
#include "ui/sound/SoundNames.h"
#include "ui/sound/StandardSoundTables.h"

namespace menu_testing {

namespace tk = platform::toolkit;

// The prefix keeps equal member names of the three enums apart, and Played() returns names in this
// form, such as "Mavo.PointsToProfileStrip". The header calls this while initialising Audio,
// before the constructor body runs, so it must not depend on the world.
std::vector<std::string> AllClipNames() {
  std::vector<std::string> names;
  for (const auto& member : EnumNames<ISoundPlayer::SoundName>::Members) names.push_back("Sound." + std::string(member.Name));
  for (const auto& member : EnumNames<MavoSoundMaster::MavoSoundName>::Members)
    names.push_back("Mavo." + std::string(member.Name));
  for (const auto& member : EnumNames<ISoundPlayer::ButtonClickType>::Members)
    names.push_back("Click." + std::string(member.Name));
  return names;
}

MenuWorld::MenuWorld(TranslateUtil::LanguageName language, bool enterMainMenu,
                     const std::function<void(BaseGameSettings&)>& adjustSettings) {
  if (adjustSettings) adjustSettings(*Settings);
  // These globals point at members of this object, so they are valid only while the world lives.
  BaseGlobalClassFactory::Instance = &Factory;
  BaseAnalyticsMaster::Instance = &Analytics;
  platform::ShareSheet::ResetForTests();
  platform::UrlOpener::ResetForTests();
  platform::UrlOpener::SetLauncher("true");  // never a real browser
  platform::UrlOpener::SetWaitForLauncher(true);
  UseLanguage(language);

  Scene().Build([this] {
    platform::GameObject& utilities = Scene().CreateObject("Utilities");
    Levels = &utilities.AddComponent<MavoXPToLevelConverter>();
    // Rising XP limits: entry 0 is where level 2 starts. The default player's 4200 XP lies between
    // 3000 and 6000, which is level 3.
    Levels->Levels = {1000, 3000, 6000, 10000, 15000, 21000, 28000, 36000};
    Names = &utilities.AddComponent<NonHumanPlayerInfoGenerator>();
    // The male and female lists share no entry, so a test can tell the gender drawn from a name or
    // picture alone.
    Names->MaleAvatarURLs = {"https://www.mavo-game.example/avatars/m0.png", "https://www.mavo-game.example/avatars/m1.png",
                             "https://www.mavo-game.example/avatars/m2.png"};
    Names->FemaleAvatarURLs = {"https://www.mavo-game.example/avatars/f0.png",
                               "https://www.mavo-game.example/avatars/f1.png",
                               "https://www.mavo-game.example/avatars/f2.png"};
    Names->MaleAINames = {"Avi", "Ben", "Carl"};
    Names->FemaleAINames = {"Dana", "Eve", "Fay"};
    Loader = &utilities.AddComponent<ImageURLLoader>();
    Loader->NonHumanPlayerInfoGeneratorRef = Names;
    Loader->PreloadedAvatars = MenuAvatarSprites();
    Loader->UnsuccessfulLoadImage = tk::Sprite::WholeTexture(menu_art::AvatarFailed, 256, 256);
    Loader->LoadingAnimationTemplate = tk::Node::Create("Spinner");
    Loader->LoadingAnimationTemplate->Add<tk::Image>().SetSprite(tk::Sprite::WholeTexture(menu_art::Spinner, 128, 128));
    Sounds = &Scene().CreateObject("Sounds").AddComponent<MavoSoundMaster>();
    FillStandardSoundTables(*Sounds, Audio);
  });
  // Init waits until Build has returned, when the references set in the callback, such as the
  // loader's Names, are in place.
  Levels->Init();
  Loader->Init();
  Sounds->Init();
  Popups = BuildPopupLayer(Scene(), Stage);
  Popups.Backdrop->Init();
  Popups.Manager->Init();
  MenuSceneRefs refs;
  refs.LocalStorage = Storage;
  refs.RateBaseURL = "https://www.mavo-game.example/mavo-feedback/";
  Menu = BuildMenuLayer(Scene(), Stage, refs);
  Menu.ProfileStrip->PeriodicHighScoreViewRef = &HighScores;
  InitMenuLayer(Menu);
  PlayerData player = Player();
  Menu.Menu->SetCurrentScreen(BaseMenuView::MenuScreenName::Splash, BaseMenuView::MenuScreenName::None, false);
  // The first record after the hard set shows without a count-up, once the strip is on screen.
  Menu.Menu->UpdatePlayerData(player, nullptr, false);
  if (enterMainMenu) {
    Menu.Menu->SetCurrentScreen(BaseMenuView::MenuScreenName::MainMenu, BaseMenuView::MenuScreenName::None, false);
    // Runs just past the strip's delay, for example 0.6 s for a delay of 0.5 s, so that no test
    // starts with the first record still waiting.
    RunFor(Menu.ProfileStrip->AddedAnimationDelay + 0.1);
  }
  Frame();
  Analytics.PageViews.clear();
  // Called for its side effect: the returned names are dropped and the recording is cleared.
  Played();
}

MenuWorld::~MenuWorld() {
  // Cleared only if still ours, so a world built later keeps its own instance. Members are
  // destroyed after this body, so the pointers go first.
  if (BaseGlobalClassFactory::Instance == &Factory) BaseGlobalClassFactory::Instance = nullptr;
  if (BaseAnalyticsMaster::Instance == &Analytics) BaseAnalyticsMaster::Instance = nullptr;
  platform::UrlOpener::ResetForTests();
  platform::ShareSheet::ResetForTests();
}

PlayerData MenuWorld::Player(std::int32_t coins, std::int32_t score, std::int32_t xp) {
  PlayerData player;
  player.FullName = "Dana";
  player.ImageUrl = "https://www.mavo-game.example/avatars/f1.png";
  player.GoldCoins = coins;
  player.Score = score;
  player.XP = xp;
  return player;
}

// Reads the strip and not the player record, so during a count-up the values lie between the old
// and the new ones.
std::vector<std::int32_t> MenuWorld::Shown() const {
  return {Menu.ProfileStrip->GoldCoinsVal(), Menu.ProfileStrip->ScoreVal(), Menu.ProfileStrip->XPVal()};
}

// Reading empties the recording: a second call straight after returns nothing, so keep the result
// if it is needed twice.
std::vector<std::string> MenuWorld::Played() {
  std::vector<std::string> names;
  for (const auto& play : Audio.Plays()) names.push_back(play.Clip);
  Audio.Clear();
  return names;
}

tk::Node& MenuWorld::NodeOf(platform::GameObject& object) const { return *SceneNode::Of(object); }

// The label must sit on the same node as the translated text.
std::string MenuWorld::TextOf(const TranslateText& label) {
  return SceneNode::Of(label.Object())->Get<tk::Label>()->Text();
}

// A screen that was not built counts as not shown, and so does an active one under an inactive
// parent.
bool MenuWorld::IsShown(BaseMenuView::MenuScreenName screen) const {
  auto it = Menu.Screens.find(screen);
  return it != Menu.Screens.end() && it->second->ActiveInHierarchy();
}

}  // namespace menu_testing
