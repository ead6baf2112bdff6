/*
 * Assembles the further menu screens, hands their views the shared storage and database, and
 * registers them in the layer by name. BuildMoreMenuScreens has to run before InitMoreMenuScreens,
 * which uses the view pointers stored in MoreMenuScreens without checking them. The popups and the
 * house ad are placed on the stage instead and get no screen name.
 */
#include "ui/settings/MoreMenuScreens.h"

#include "core/MavoGameSettings.h"
#include "core/MavoLocalStorage.h"
#include "platform/engine/GameObject.h"
#include "ui/popups/rewards/MavoLevelUpPopup.h"
#include "ui/screens/MavoMenuView.h"
#include "ui/screens/MenuPrefabs.h"
#include "ui/settings/MavoSettingsView.h"
#include "ui/shop/DailyBonusView.h"
#include "ui/shop/ShopView.h"
#include "ui/stats/GameStatsView.h"
#include "ui/stats/MavoHighscoresView.h"
#include "ui/tournament/MavoAITournamentView.h"

using Screen = BaseMenuView::MenuScreenName;

void BuildMoreMenuScreens(platform::Scene& scene, platform::toolkit::Stage& stage, platform::toolkit::Node& screens,
                          platform::GameObject& menuObject, MenuLayer& layer, const MenuSceneRefs& refs,
                          MoreMenuScreens& more) {
  MavoMenuView* menu = layer.Menu;
  // Copies the menu pointer, as the screens keep this callback after the function returns;
  // layer.Menu must therefore be set beforehand and outlive them.
  auto back = [menu] { menu->BackButtonClicked(); };
  const auto* settings = dynamic_cast<const MavoGameSettings*>(BaseGameSettings::Instance);
  // A missing settings object, one of another type, or a count of 0 or less gives the default: 0
  // rounds become 5, while 3 stay 3.
  const int rounds = settings && settings->AITournamentRounds > 0 ? settings->AITournamentRounds : 5;
  const int seats = settings && settings->AvailableSeats > 0 ? settings->AvailableSeats : 4;

  more.Settings = BuildSettingsScreen(scene, screens, &menuObject, back);
  more.Settings.View->LocalStorageRef = refs.LocalStorage;
  more.Settings.View->DatabaseMasterRef = refs.Database;
  more.Shop = BuildShopScreen(scene, screens, &menuObject, back);
  more.Shop.View->DatabaseMasterRef = refs.Database;
  more.DailyBonus = BuildDailyBonusScreen(scene, screens, &menuObject, back);
  more.DailyBonus.View->DatabaseMasterRef = refs.Database;
  more.Highscores = BuildHighscoresScreen(scene, screens, &menuObject, back);
  more.GameStats = BuildGameStatsScreen(scene, screens, &menuObject, back);
  more.GameStats.View->DatabaseMasterRef = refs.Database;
  more.Tournament = BuildTournamentScreen(scene, screens, &menuObject, rounds, seats, back);
  // Null if the storage is not a MavoLocalStorage.
  more.Tournament.View->LocalStorageRef = dynamic_cast<MavoLocalStorage*>(refs.LocalStorage);
  more.Rewards = BuildRewardPopups(scene, stage);
  more.HouseAd = BuildHouseAdLayer(scene, stage);

  layer.Screens[Screen::Settings] = more.Settings.Object;
  layer.Screens[Screen::Shop] = more.Shop.Object;
  layer.Screens[Screen::DailyBonus] = more.DailyBonus.Object;
  layer.Screens[Screen::Highscores] = more.Highscores.Object;
  layer.Screens[Screen::GameStats] = more.GameStats.Object;
  layer.Screens[Screen::AITournament] = more.Tournament.Object;
}

void InitMoreMenuScreens(MoreMenuScreens& more) {
  // The references were assigned during the build, so each Init can already read them.
  more.Settings.View->Init();
  more.DailyBonus.View->Init();
  more.Highscores.View->Init();
  more.GameStats.View->Init(10);
  more.Rewards.LevelUp->Init();
  more.Shop.View->SetLoading();
}

void AddMoreMenuTextures(platform::render::TextureStore& textures) {
  AddSettingsTextures(textures);
  AddShopTextures(textures);
}
