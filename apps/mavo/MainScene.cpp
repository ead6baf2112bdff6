// The main scene: services, the room session, the popup layer, the menu, the table and the flow
// controller, and the wiring between them. The flow controller's start-up runs their Init calls in its
// order; this file only creates and connects.
#include "GameScenes.h"
#include "RewardsScene.h"
#include "InvitationScene.h"

#include "AccountScene.h"

#include "backend/account/DatabaseMaster.h"
#include "core/GameSettingsDefaults.h"
#include "core/MavoGameSettings.h"
#include "core/MavoLocalStorage.h"
#include "core/PlayerData.h"
#include "backend/account/BaseFirebaseManager.h"
#include "backend/account/DatabaseMaster.h"
#include "core/NonHumanPlayerInfoGenerator.h"
#include "core/TranslateText.h"
#include "core/TranslateUtil.h"
#include "core/TranslationTable.h"
#include "core/XPToLevelConverter.h"
#include "core/flow/ApplicationFocusHelper.h"
#include "core/flow/DebugConsole.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Stage.h"
#include "core/flow/EmergencyMessageMaster.h"
#include "core/flow/MavoFlowMaster.h"
#include "game/FactorySavedGameCodec.h"
#include "game/tutorial/MavoAIWrapper.h"
#include "game/tutorial/MavoTutorialMaster.h"
#include "platform/base/AppPaths.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Weak.h"
#include "platform/realtime/NetworkClient.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Node.h"
#include "services/ServicesScene.h"
#include "services/analytics/MavoAnalyticsMaster.h"
#include "services/shop/CurrencyHelper.h"
#include "services/shop/ShopMaster.h"
#include "session/ConnectivityMaster.h"
#include "session/MavoChatMaster.h"
#include "session/MavoGameDataComparer.h"
#include "session/MavoMasterClient.h"
#include "session/MavoMultiplayerMaster.h"
#include "session/MavoSlaveClient.h"
#include "table/SeatNumberConverter.h"
#include "table/chat/MavoChatView.h"
#include "table/tutorial/MavoTutorialMainView.h"
#include "table/tween/PeltoTweener.h"
#include "table/view2d/MavoGameView2D.h"
#include "platform/toolkit/Button.h"
#include "ui/SceneNode.h"
#include "ui/UIFactory.h"
#include "ui/widgets/ButtonUtil.h"
#include "table/view3d/MavoGameView3D.h"
#include "table/results/MavoGameOverPopupView.h"
#include "table/results/MavoWinLosePopupView.h"
#include "table/view3d/ScoreToWinnerParticles.h"
#include "game/BasePreGameData.h"
#include "ui/StageDriver.h"
#include "ui/images/ImageURLLoader.h"
#include "ui/popups/BackgroundBlockerView.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/DisconnectedAfter2UnplayedTurnsPopup.h"
#include "ui/popups/NoInternetInGamePopupView.h"
#include "ui/account/AvatarView.h"
#include "ui/account/BaseSyncCodeView.h"
#include "ui/account/SyncAccountView.h"
#include "ui/friends/MavoPrivateGameInviteFriendsView.h"
#include "ui/friends/MavoPvPCompetitionView.h"
#include "ui/settings/MoreMenuScreens.h"
#include "ui/settings/MavoSettingsView.h"
#include "ui/stats/MavoHighscoresView.h"
#include "ui/screens/AboutView.h"
#include "ui/screens/MavoGameRulesView.h"
#include "ui/screens/MavoMenuView.h"
#include "ui/screens/MavoProfileStripView.h"
#include "ui/screens/RateUsView.h"
#include "ui/setup/MavoCustomGameViewInvitational.h"
#include "ui/setup/MavoCustomGameViewMultiplayer.h"
#include "ui/setup/MavoCustomGameViewPrivate.h"
#include "ui/sound/MavoSoundMaster.h"
#include "ui/sound/StandardSoundTables.h"

namespace tk = platform::toolkit;

namespace {

// Ends in a slash because BuildMainScene appends bare file names to it: index 0 gives m0.png and
// f0.png.
constexpr const char* kAvatarBase = "https://www.mavo-game.example/avatars/";

// Chooses the room's client from the options. An empty address gives the offline client; an
// address that ParseRealtimeUrl rejects is logged with its error text and gives the offline client
// too; only a parsed address leads to the network client. A mistyped address therefore does not
// stop the start-up, and the error in the log is what tells the two offline cases apart.
std::unique_ptr<platform::realtime::RealtimeClient> MakeRealtimeClient(const AppOptions& options) {
  if (options.RealtimeUrl.empty()) return platform::realtime::MakeOfflineClient();
  std::string error;
  std::optional<platform::realtime::NetworkSettings> settings = ParseRealtimeUrl(options.RealtimeUrl, error);
  if (!settings) {
    platform::Log::Error("room service \"", options.RealtimeUrl, "\": ", error, "; playing offline");
    return platform::realtime::MakeOfflineClient();
  }
  platform::Log::Info("room service at ", settings->host, ":", settings->port);
  return platform::realtime::MakeNetworkClient(*settings);
}

// The main menu's way into the guided game: it restarts the tutorial, whose welcome panel then asks.
platform::toolkit::Button* AddTutorialButton(platform::Scene& scene, MainScene& m) {
  // A null screen, or a screen without a node, makes this function return null, so
  // m.TutorialButton can be null and code that uses it has to test it.
  platform::GameObject* screen = m.Menu.Screens[BaseMenuView::MenuScreenName::MainMenu];
  tk::Node* node = screen ? SceneNode::Of(*screen) : nullptr;
  if (!node) return nullptr;
  ui_factory::ButtonParts button = ui_factory::AddButton(scene, screen, *node, "TutorialButton", {460, 110}, {0, -790},
                                                         tk::Color::FromBytes(69, 90, 150));
  button.Text->TranslatableTextProp().SetKey("tutorial", true);
  // The click handler keeps a copy of this pointer, so m.Hud must be filled before the button is
  // made. BuildMainScene calls this function after BuildGameHud for that reason.
  MavoTutorialMainView* overlay = m.Hud.TutorialView;
  button.Control->OnClick().Add([overlay] { overlay->ResetMainTutorial(); });
  return button.Control;
}

// The development console: a panel over everything, sized by its button at the top right (closed, the
// upper 40% at 75% opacity, the whole screen), with the diagnostic lines in it.
DebugConsole& BuildDebugConsole(platform::Scene& scene, tk::Stage& stage, DatabaseMaster& database) {
  tk::Node& canvas = stage.CreateCanvas("DebugConsole", 1000);
  auto& console = scene.CreateObject("DebugConsole").AddComponent<DebugConsole>();
  console.DatabaseMasterRef = &database;
  console.ButtColorCombinations = {{DebugAndTest::MessageType::Red, tk::Color::FromBytes(255, 90, 90)},
                                   {DebugAndTest::MessageType::Green, tk::Color::FromBytes(90, 220, 120)},
                                   {DebugAndTest::MessageType::Blue, tk::Color::FromBytes(120, 170, 255)},
                                   {DebugAndTest::MessageType::Yellow, tk::Color::FromBytes(250, 220, 80)}};
  tk::Node& background = ui_factory::AddFill(canvas, "DebugBackground");
  tk::Image& shade = ui_factory::AddImage(background, tk::Color::FromBytes(0, 0, 0, 191));
  // The shade covers the panel's whole area, so it is taken out of hit testing to let touches
  // reach the screens beneath an open console.
  shade.SetRaycastTarget(false);
  tk::Label& text = ui_factory::AddLabel(ui_factory::AddFill(background, "DebugText"), 26, tk::Color::White(),
                                         tk::TextAnchor::UpperLeft);
  console.DebugText = text.GetNode().Ref();
  background.SetActive(false);
  // The button hangs on the canvas and not on the background. It therefore stays visible while the
  // background is inactive, and it can open the console again after closing it.
  tk::Node& sizeButton = ui_factory::AddNode(canvas, "SwitchSize", {90, 60}, {-50, -35}, {1, 1});
  ui_factory::AddImage(sizeButton, tk::Color::FromBytes(80, 80, 80, 200));
  ui_factory::AddLabel(ui_factory::AddFill(sizeButton, "Text"), 24, tk::Color::White()).SetText("DBG");
  DebugConsole* self = &console;
  // The handler holds references to the background node and its shade, so both must last as long
  // as this button can be clicked.
  sizeButton.Add<tk::Button>().OnClick().Add([self, &background, &shade] {
    // The switch comes before State is read, so the panel is laid out for the new size and not for
    // the one being left.
    self->SwitchSize();
    const DebugConsole::DisplayState state = self->State();
    background.SetActive(state != DebugConsole::DisplayState::Closed);
    const bool full = state == DebugConsole::DisplayState::Full;
    // The lower anchor sets the height: 0.6 leaves 1 - 0.6 = 0.4 of the canvas at the top, and 0
    // covers all of it. In the colour below, an alpha of 191 out of 255 is about 75%.
    background.Rect().SetAnchors({0, full ? 0.0f : 0.6f}, {1, 1});
    shade.SetColor(tk::Color::FromBytes(0, 0, 0, full ? 255 : 191));
  });
  return console;
}

}  // namespace

// Builds the parts in the order in which they need each other, since each builder is handed
// pointers that earlier steps have stored in m. The backend comes before the social side and the
// services, the popups before the table's HUD, and the menu before the account and setup layers
// that attach to it. WireMainScene dereferences nearly all of these parts, so a new component has
// to be created above that call.
void GameScenes::BuildMainScene() {
  platform::Scene& scene = Engine.GetScene();
  MainScene& m = Main;
  // Drops the pointers of an earlier build, so that a part not made this time, such as the debug
  // console, does not keep an old address.
  m = MainScene{};

  platform::GameObject& services = scene.CreateObject("Services");
  services.AddComponent<StageDriver>().StageRef = &Stage;
  m.Settings = &services.AddComponent<MavoGameSettings>();
  FillDefaultGameSettings(*m.Settings);
  m.Storage = &services.AddComponent<MavoLocalStorage>();
  // Settings and storage refer to each other, so both components must exist before either
  // reference is set.
  m.Settings->LocalStorageRef = m.Storage;
  m.Storage->BaseGameSettingsRef = m.Settings;
  m.Storage->SavedGameCodecRef = std::make_shared<FactorySavedGameCodec>();
  m.Translate = &services.AddComponent<TranslateUtil>();
  for (const auto& member : EnumNames<TranslateUtil::LanguageName>::Members) {
    const auto path = Options.AssetsDir / "translations" / (std::string(member.Name) + ".xml");
    // The file name is the enum member's name plus .xml, so renaming a LanguageName member means
    // renaming its file. A file that cannot be read is only a warning: the language still gets an
    // entry, with an empty table.
    std::optional<std::string> table = ReadTranslationFile(path);
    if (!table) platform::Log::Warning("no translation table at ", path.string());
    m.Translate->TranslationXMLs.push_back({table.value_or(""), member.Value});
  }
  m.Levels = &services.AddComponent<MavoXPToLevelConverter>();
  // The values rise by a step that grows by 1000 each time: entry n, counted from 1, is 1000 * n *
  // (n + 1) / 2. The fourth is 1000 * 4 * 5 / 2 = 10000 and the tenth is 55000.
  m.Levels->Levels = {1000, 3000, 6000, 10000, 15000, 21000, 28000, 36000, 45000, 55000};
  m.Names = &services.AddComponent<NonHumanPlayerInfoGenerator>();
  // Three addresses go into each list, numbered 0 to 2. The account layer is given the same
  // addresses further down, so the lists must be filled before it is built.
  for (int i = 0; i < 3; ++i) {
    m.Names->MaleAvatarURLs.push_back(kAvatarBase + std::string("m") + std::to_string(i) + ".png");
    m.Names->FemaleAvatarURLs.push_back(kAvatarBase + std::string("f") + std::to_string(i) + ".png");
  }
  m.Names->MaleAINames = {"Avi", "Ben", "Carl", "Dov", "Eli"};
  m.Names->FemaleAINames = {"Dana", "Eve", "Fay", "Gal", "Hila"};
  m.Loader = &services.AddComponent<ImageURLLoader>();
  m.Loader->NonHumanPlayerInfoGeneratorRef = m.Names;
  m.Loader->PreloadedAvatars = MenuAvatarSprites();
  m.Loader->UploadTexture = UploadTexture;
  m.Loader->UnsuccessfulLoadImage = tk::Sprite::WholeTexture(menu_art::AvatarFailed, 256, 256);
  m.Loader->LoadingAnimationTemplate = tk::Node::Create("Spinner");
  m.Loader->LoadingAnimationTemplate->Add<tk::Image>().SetSprite(tk::Sprite::WholeTexture(menu_art::Spinner, 128, 128));
  m.Sounds = &services.AddComponent<MavoSoundMaster>();
  FillStandardSoundTables(*m.Sounds, Audio);

  // Fills m.Backend, which the social references, the services, the menu and the account layer
  // read below.
  BuildBackend(scene);
  m.SocialRefs.FacadeObject = &m.Backend.Manager->Object();
  m.SocialRefs.Object = &scene.CreateObject("Social");
  m.SocialRefs.Database = m.Backend.Database;
  m.SocialRefs.DatabaseConnected = &m.Backend.Database->EDatabaseConnected;
  m.SocialRefs.Facade = m.Backend.Manager;
  m.SocialRefs.Layer = m.Backend.Layer;
  m.SocialRefs.Storage = m.Storage;
  m.SocialRefs.Sound = m.Sounds;
  // The screens do not exist yet, so this first pass links the social components without the
  // friends, head-to-head and high-score views. Those are stored in m.SocialRefs once the setup
  // and menu layers are built, and SetSocialViews then hands them over.
  m.Social = mavo_app::BuildSocial(m.SocialRefs);

  // Analytics, ads and the shop: the stand-in ad SDK draws its ads on the stage.
  ServicesRefs servicesRefs;
  servicesRefs.Settings = m.Settings;
  servicesRefs.Storage = m.Storage;
  servicesRefs.Database = m.Backend.Database;
  servicesRefs.Stage = &Stage;
  m.Services = BuildServices(scene.CreateObject("AdsAnalyticsShop"), servicesRefs, ServicesConfig::FromEnvironment());

  platform::GameObject& session = scene.CreateObject("Session");
  m.Connectivity = &session.AddComponent<InfrMultiplayer::ConnectivityMaster>();
  m.Room = &session.AddComponent<MavoMultiplayerMaster>();
  m.Host = &session.AddComponent<MavoMasterClient>();
  m.AI = &session.AddComponent<MavoAIWrapper>();
  m.Client = &session.AddComponent<MavoSlaveClient>();
  m.Tutorial = &session.AddComponent<MavoTutorialMaster>();

  m.Popups = BuildPopupLayer(scene, Stage);
  MenuSceneRefs menuRefs;
  menuRefs.LocalStorage = m.Storage;
  menuRefs.Database = m.Backend.Database;
  menuRefs.RateBaseURL = "https://www.mavo-game.example/mavo-feedback/";
  m.Menu = BuildMenuLayer(scene, Stage, menuRefs);
  AccountSceneRefs accountRefs;
  accountRefs.AvatarURLs = m.Names->MaleAvatarURLs;
  // The male addresses come first and the female ones after them, so the account layer receives
  // six entries in the order m0, m1, m2, f0, f1, f2.
  accountRefs.AvatarURLs.insert(accountRefs.AvatarURLs.end(), m.Names->FemaleAvatarURLs.begin(),
                                m.Names->FemaleAvatarURLs.end());
  accountRefs.Login = m.Backend.Login;
  m.Account = BuildAccountLayer(scene, Stage, m.Menu, accountRefs);
  m.Setup = BuildSetupLayer(scene, Stage, m.Menu, m.Social.Social);
  m.SocialRefs.FriendsView = m.Setup.Picker;
  m.SocialRefs.PvPView = m.Setup.PvP;
  m.SocialRefs.HighScoreView = m.Menu.More->Highscores.View;
  // This second pass supplies the three views set just above. The pending-invitation popup is made
  // later still, and BuildInvitationScene stores it in the social master itself.
  mavo_app::SetSocialViews(m.Social, m.SocialRefs);
  m.Menu.ProfileStrip->PeriodicHighScoreViewRef = m.Menu.More->Highscores.View;
  m.Table = BuildTableScene(scene, Stage, TableScene, Camera, CardTextures);
  GameHudRefs hudRefs;
  hudRefs.Settings = m.Settings;
  hudRefs.Storage = m.Storage;
  hudRefs.Room = m.Room;
  hudRefs.Levels = m.Levels;
  hudRefs.Tutorial = m.Tutorial;
  hudRefs.NoInternet = m.Popups.NoInternet;
  m.Hud = BuildGameHud(scene, Stage, hudRefs);
  m.TutorialButton = AddTutorialButton(scene, m);

  platform::GameObject& flow = scene.CreateObject("Flow");
  m.Focus = &flow.AddComponent<ApplicationFocusHelper>();
  m.Notice = &flow.AddComponent<EmergencyMessageMaster>();
  m.Notice->VersionNumber = "1";
  // The analytics step reports this text as the game version. NetworkAppVersion in WireMainScene
  // is a separate literal, so a change here does not reach it.
  m.Notice->VersionName = "1.0.0";
  m.Notice->EmergencyPopup = m.Popups.Emergency;
  m.Flow = &flow.AddComponent<MavoFlowMaster>();
  if (Options.Debug) m.Console = &BuildDebugConsole(scene, Stage, *m.Backend.Database);
  // This order matters: WireMainScene assigns flow.InitSteps as a whole, and BuildInvitationScene
  // may then wrap the social step in that table. The other way round, the assignment would discard
  // the wrapper.
  WireMainScene();
  mavo_app::BuildInvitationScene(m, Stage);
}

void GameScenes::WireMainScene() {
  // Refers to the Main member and not to a local object, so the handlers and start-up steps below
  // may capture it by reference and still run after this method has returned. They read its
  // pointers when they run.
  MainScene& m = Main;
  MavoGameSettings& settings = *m.Settings;

  // One Rules object and one RulesProxy serve the AI, the host and the player client, so all three
  // work with the same settings and the same room clock.
  Rules.BaseGameSettingsRef = &settings;
  Rules.RoomClockRef = m.Room;
  Rules.GameRulesProxyRef = &RulesProxy;

  m.Connectivity->NetworkAppVersion = "mavo-1.0.0";
  m.Connectivity->GameSettingsRef = m.Settings;
  m.Connectivity->DatabaseMasterRef = m.Backend.Database;
  m.Connectivity->CredentialPath = platform::AppPaths::DataDir() / "realtime-credential";
  m.Room->GameSettingsRef = m.Settings;
  m.Room->LocalStorageRef = m.Storage;
  m.Room->ConnectivityMasterRef = m.Connectivity;
  m.Room->DatabaseMasterRef = m.Backend.Database;
  m.Room->NoInternetInGamePopup = m.Popups.NoInternet;
  m.Room->DisconnectedAfter2UnplayedTurnsPopupRef = m.Popups.Disconnected;
  m.Room->FocusChangedEventRef = &ApplicationFocusHelper::EOnFocusChanged;
  m.Room->SetRealtimeClient(MakeRealtimeClient(Options));
  m.Services.Analytics->MultiplayerMasterRef = m.Room;

  m.Tutorial->BaseLocalStorageRef = m.Storage;
  m.Tutorial->MavoTutorialMainViewRef = m.Hud.TutorialView;
  m.Tutorial->MavoMasterClientRef = m.Host;
  // The host stores the tutorial master in two fields. Both must point to the same object, so
  // change them together.
  m.Host->TutorialMasterRef = m.Tutorial;
  m.Host->MavoTutorialMasterRef = m.Tutorial;
  m.AI->MavoTutorialMasterRef = m.Tutorial;
  m.Table.View->MavoTutorialMasterRef = m.Tutorial;
  m.Hud.View->RoundOverScoreToWinnerParticleSystem = m.Table.ScoreToWinner;
  // A single-player game's next round on demand, from its round-over screen.
  platform::Weak<MavoMasterClient> host(m.Host);
  // The handler holds the host weakly: a click that comes after the host has gone finds null and
  // does nothing.
  m.Hud.Results.NextRound->OnClick().Add([host] {
    if (MavoMasterClient* h = host.Get()) h->ForceStartNextRound();
  });
  // The head-to-head lines of the game-over screen.
  m.Hud.View->CompetitionMasterRef = m.Social.Competitions;
  m.Hud.Results.GameOver->CompetitionMasterRef = m.Social.Competitions;
  // The particles' origin is set only when both the particle system and the score container exist;
  // without either, OriginRef keeps its earlier value.
  if (m.Table.ScoreToWinner && m.Hud.View->RoundOverScoreContainer)
    m.Table.ScoreToWinner->OriginRef = m.Hud.View->RoundOverScoreContainer->Ref();

  m.AI->GameDataManipulatorRef = &Rules;
  m.AI->GameRulesProxyRef = &RulesProxy;
  m.Host->NonHumanPlayerInfoGeneratorRef = m.Names;
  m.Host->LocalStorageRef = m.Storage;
  m.Host->BaseGameDataManipulatorRef = &Rules;
  m.Host->BaseGameRulesProxyRef = &RulesProxy;
  m.Host->MultiplayerMasterRef = m.Room;
  m.Host->BaseGameSettingsRef = m.Settings;
  m.Host->BaseAIWrapperRef = m.AI;
  m.Host->PeltoTweenerRef = &PeltoTweener::Queue();

  m.Client->ProfileStripViewRef = m.Menu.ProfileStrip;
  m.Client->LocalStorageRef = m.Storage;
  m.Client->GameView2DRef = m.Hud.View;
  m.Client->GameView3DRef = m.Table.View;
  m.Client->DatabaseMasterRef = m.Backend.Database;
  m.Client->MultiplayerMasterRef = m.Room;
  m.Client->BaseGameDataManipulatorRef = &Rules;
  m.Client->BaseGameRulesProxyRef = &RulesProxy;
  m.Client->BaseGameSettingsRef = m.Settings;
  m.Client->RateUsViewRef = m.Menu.RateUs;
  m.Client->NoInternetInGamePopupViewRef = m.Popups.NoInternet;
  m.Client->DisconnectedAfter2UnplayedTurnsPopupRef = m.Popups.Disconnected;
  m.Client->SeatNumberConverterRef = &SeatNumberConverter::Port();

  MavoFlowMaster& flow = *m.Flow;
  flow.GameSettingsRef = m.Settings;
  flow.LocalStorageRef = m.Storage;
  flow.GlobalClassFactoryRef = &Factory;
  flow.XPToLevelConverterRef = m.Levels;
  flow.DatabaseMasterRef = m.Backend.Database;
  flow.ConnectivityMasterRef = m.Connectivity;
  flow.MultiplayerMasterRef = m.Room;
  flow.MasterClientRef = m.Host;
  flow.SlaveClientRef = m.Client;
  // The flow controller keeps the menu view and both game views in two fields each. Each pair has
  // to receive the same object, so replacing a view means changing both lines.
  flow.MenuViewRef = m.Menu.Menu;
  flow.MavoMenuViewRef = m.Menu.Menu;
  flow.ProfileStripRef = m.Menu.ProfileStrip;
  flow.GameView2DRef = m.Hud.View;
  flow.GameView2DViewRef = m.Hud.View;
  flow.GameView2DObject = m.Hud.Object;
  flow.MavoTutorialMasterRef = m.Tutorial;
  flow.GameView3DRef = m.Table.View;
  flow.GameView3DViewRef = m.Table.View;
  flow.EmergencyMessageMasterRef = m.Notice;
  flow.AdsMasterRef = m.Services.Ads;
  flow.ShopMasterRef = m.Services.Shop;
  // The flow controller receives the address of the view's own event, so the settings view has to
  // exist by now and must outlive the flow's use of it.
  flow.ShowPlayerOnlineStateClickedRef = &m.Menu.More->Settings.View->EShowPlayerOnlineStateClicked;

  m.Menu.Menu->PlayerDataViews.push_back(m.Account.Avatar);
  m.Menu.Menu->PlayerDataViews.push_back(m.Setup.PvP);
  // A start request from the setup view goes straight to the flow controller, and the shared
  // pointer is moved on because the handler has no further use for it.
  m.Setup.Custom->EStartGame.Subscribe([&flow](std::shared_ptr<BasePreGameData> request) { flow.PlayNow(std::move(request)); });

  // The start-up's wiring table: the Init of each component this build has, under its label.
  flow.InitSteps = {
      {"popupView", [&m] {
         m.Popups.Backdrop->Init();
         m.Popups.Manager->Init();
       }},
      {"imageURLLoader", [&m] { m.Loader->Init(); }},
      {"gameRulesProxy", [this] { RulesProxy.Init(); }},
      {"AIWrapper", [&m] { m.AI->Init(); }},
      {"translationUtil", [&m] { m.Translate->Init(); }},
      {"soundsMaster", [&m] { m.Sounds->Init(); }},
      {"tutorialMaster", [&m] { m.Tutorial->Init(); }},
      {"chatView", [&m] {
         m.Hud.ChatMaster->Init();
         // The texts are translated when this step runs, not when the table is wired, so the
         // translation step has to come earlier in the start-up. The loop appends, so running the
         // step twice would list every message twice. Filling the list before the chat view's Init
         // lets Init find it complete.
         for (const std::string& key : m.Hud.ChatKeys) m.Hud.Chat->ChatMessagesByKey.push_back({key, TranslateUtil::Translate(key), ""});
         m.Hud.Chat->Init();
       }},
      {"gameView3D", [] {}},  // built and initialised with the table
      {"gameView2D", [&m] {
         m.Hud.View->Init();
         m.Hud.Results.WinLose->Init();
       }},
      {"customGameViewMultiplayer", [&m] { m.Setup.Custom->Init(); }},
      {"customGameView", [&m] { m.Setup.Custom->Init(); }},  // the one set-up view of a table lobby
      {"customGameViewPrivate", [&m] { m.Setup.Private->Init(); }},
      {"customGameViewInvitational", [&m] { m.Setup.Invitational->Init(); }},
      {"privateGameInviteFriendsView", [&m] {
         // These views can make scene objects in their Init, so the calls run inside Scene::Build,
         // as InitSocial does for the social components.
         m.Flow->Object().GetScene().Build([&m] {
           m.Setup.Picker->Init();
           m.Setup.PvP->Init();
         });
       }},
      {"avatarView", [&m] { m.Account.Avatar->Init(); }},
      {"syncCodeView", [&m] { m.Account.SyncCode->Init(); }},
      {"aboutView", [&m] { m.Menu.About->Init(); }},
      {"gameRulesView", [&m] { m.Menu.Rules->Init(); }},
      {"backgroundBlockerView", [] {}},  // the popup layer's backdrop, initialised with it
      {"analyticsMaster", [&m] {
         using Property = BaseAnalyticsMaster::UserProperties;
         MavoAnalyticsMaster& analytics = *m.Services.Analytics;
         analytics.Init();
         // The properties are set after Init and before the login event, so that they are already
         // in place when the first event is sent.
         analytics.SetUserProperty(Property::BundleID, m.Settings->BundleID);
         analytics.SetUserProperty(Property::Enviroment, std::string(EnumToText(m.Settings->Enviroment())));
         analytics.SetUserProperty(Property::GameVersion, m.Notice->VersionName);
         analytics.SendLoginEvent(BaseAnalyticsMaster::LoginEventType::AppInitiated, "LoginScreen", "LoggedOut");
       }},
      {"adsMaster", [&m] { m.Services.Ads->Init(); }},
      {"shop", [&m] {
         // The symbol belongs to the class and not to this scene's component, so it can already be
         // set when the scene is built again; the currency helper's Init is then skipped. When it
         // does run, it runs before the shop's Init.
         if (!CurrencyHelper::CurrencySymbol) m.Services.Currency->Init();
         m.Services.Shop->Init();
       }},
  };
  WireBackend();
  // WireRewards must follow the assignment of InitSteps: it adds the daily-bonus step and wraps
  // the existing shop step so that the shop shows its loading state first. Assigning the table
  // afterwards would lose both.
  mavo_app::WireRewards(m);
  mavo_app::WireAccount(m);
}
