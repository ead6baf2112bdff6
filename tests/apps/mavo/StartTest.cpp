/*
 * Runs the whole program headlessly from its loading scene to the main menu and checks the
 * start-up order, a spell in the background, and that a player's progress survives a restart. Each
 * test owns a fresh ProgramWorld and drives it by frames, with RunUntil waiting for a condition up
 * to a limit in seconds. The restart test also depends on answers from the backend, so its login
 * and sync waits go through RunWithBackend, which keeps a slow machine from using up game time.
 */
#include <gtest/gtest.h>

#include "ProgramWorld.h"
#include "SnapshotCheck.h"
#include "backend/account/DatabaseMaster.h"
#include "backend/account/LoginMaster.h"
#include "backend/layer/FirebaseAsyncOperationsLayer.h"

#include <chrono>
#include "core/MavoGameSettings.h"
#include "core/TranslateUtil.h"
#include "core/flow/MavoFlowMaster.h"
#include "platform/phone/CrashKeys.h"
#include "session/ports/IPopupManager.h"
#include "ui/screens/MavoMenuView.h"

namespace program_testing {
namespace {

TEST(ProgramStart, TheLoadingSceneLeadsIntoTheMainMenu) {
  ProgramWorld world;
  // One frame only: Loading must be set while Main.Flow is still null, so these checks and the
  // picture have to come before the wait for the menu.
  world.Step();
  ASSERT_TRUE(world.Game->Loading);
  EXPECT_FALSE(world.Game->Main.Flow);  // still loading
  testing_support::ExpectMatchesReferenceIn("tests/apps/mavo/reference", "loading", world.Draw());

  ASSERT_TRUE(world.RunUntil([&] { return world.Game->InMainMenu(); }, 10));
  // Compared as a whole and in order, so a start-up step that is added, dropped, renamed or moved
  // needs the same change here.
  const std::vector<std::string> expected = {
      "start", "tweening", "wideScreenBuffer", "globalClassFactory", "gameSettings", "localStorage", "gameRulesProxy",
      "xpToLevelConverter", "databaseMaster", "loginMaster", "slaveClient", "masterClient", "multiplayerMaster",
      "popupView", "imageURLLoader", "gameDataManipulator", "AIWrapper", "translationUtil", "soundsMaster",
      "profileStrip", "setState", "tutorialMaster", "eventListeners", "chatView", "initViewsLocal", "gameView3D", "gameView2D",
      "customGameView", "customGameViewInvitational", "avatarView", "aboutView", "gameRulesView",
      "backgroundBlockerView", "dailyBonusPopupView", "socialMaster", "privateGameInviteFriendsView", "settingsView",
      "syncCodeView", "analyticsMaster", "analyticsMaster sent user properties",
      "asyncFlowController", "databaseMaster.InitialLogin", "adsMaster", "appTrackingTransparencyManager", "shop",
      "gameStatsManager", "finished"};
  EXPECT_EQ(world.Game->Main.Flow->InitLabels(), expected);
  EXPECT_EQ(platform::CrashKeys::Get("InitAll"), "finished");
  // The real components ran their start-up: translations, the popup manager, the player on the strip.
  EXPECT_NE(TranslateUtil::Translate("ok"), "ok");
  EXPECT_NE(IPopupManager::Instance, nullptr);
  EXPECT_EQ(world.Game->Main.Backend.Database->Player()->GoldCoins, world.Game->Main.Settings->NewPlayerInitialCoins);
  world.RunUntil([] { return false; }, 1.5);  // the menu's entry animation and the strip's count-up
  testing_support::ExpectMatchesReferenceIn("tests/apps/mavo/reference", "main-menu", world.Draw());
}

TEST(ProgramStart, LosingFocusInTheMenuAndComingBackKeepsTheMenu) {
  ProgramWorld world;
  ASSERT_TRUE(world.RunUntil([&] { return world.Game->InMainMenu(); }, 10));
  world.Runner.GetEngine().App().DispatchFocus(false);
  world.Runner.GetEngine().App().DispatchPause(true);
  // The condition is never true, so the full 30 seconds pass; the false result is expected and not
  // checked.
  world.RunUntil([] { return false; }, 30);
  world.Runner.GetEngine().App().DispatchPause(false);
  world.Runner.GetEngine().App().DispatchFocus(true);
  world.Step();
  EXPECT_TRUE(world.Game->InMainMenu());
}

}  // namespace
}  // namespace program_testing

namespace program_testing {
namespace {

// Game time stands still while backend requests are in flight (the service hashes passwords slowly), so no
// time limit of the login runs out because the machine is busy.
bool RunWithBackend(ProgramWorld& world, const std::function<bool()>& done, double maxGameSeconds) {
  // Two limits apply: pending requests do not add to gameSeconds, so a request that never finishes
  // is ended only by these 60 real seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  double gameSeconds = 0;
  while (!done()) {
    if (gameSeconds > maxGameSeconds || std::chrono::steady_clock::now() > deadline) return false;
    // Looked up again on each pass, since the layer may not exist yet in the first frames; without
    // one, frames run at normal length.
    FirebaseAsyncOperationsLayer* layer = world.Game->Main.Backend.Layer;
    if (layer && layer->PendingOperationCount() > 0) {
      layer->WaitForRequestsForTests(std::chrono::milliseconds(20));
      world.Step(0.0);
    } else {
      world.Step();
      gameSeconds += platform::HeadlessRunner::kDefaultFrameStep;
    }
  }
  return true;
}

TEST(ProgramBackend, ThePlayersCoinsAndLevelOutliveARestart) {
  ProgramWorld world;
  // Goes through world on each call instead of keeping a pointer, so the same check serves before
  // and after the restart.
  auto loggedIn = [&] {
    const auto* db = world.Game->Main.Backend.Database;
    return db && db->DatabaseConnected() && !db->IsSyncingPrivateData() && world.Game->InMainMenu();
  };
  ASSERT_TRUE(RunWithBackend(world, loggedIn, 120))
      << "the device account signs in to the embedded service; the login is in "
      << EnumToName(world.Game->Main.Backend.Login->CurrentState());
  backend::DatabaseMaster& db = *world.Game->Main.Backend.Database;
  ASSERT_FALSE(db.Player()->DatabaseID.empty());
  // These changes set the record apart from a new player's, so a match after the restart cannot
  // come from default values.
  db.ModifyCoins(123, CurrencySpendType::None, CurrencySourceType::WinGame);
  db.ModifyXPScoreAndCoins(3500, 10, 0);
  ASSERT_TRUE(RunWithBackend(world, [&] { return !db.IsSyncingPrivateData(); }, 30));
  // A copy, not a reference: it has to keep the values from before the restart for both
  // comparisons.
  const PlayerData before = *db.Player();
  ASSERT_GE(before.PlayerLevel(), 2);

  world.Restart();
  ASSERT_TRUE(world.RunUntil([&] { return world.Game->InMainMenu(); }, 10));
  EXPECT_EQ(*world.Game->Main.Backend.Database->Player(), before) << "from the device before the login";
  ASSERT_TRUE(RunWithBackend(world, loggedIn, 120));
  EXPECT_EQ(*world.Game->Main.Backend.Database->Player(), before) << "and the same from the service";
}

}  // namespace
}  // namespace program_testing
