#include <gtest/gtest.h>

#include "ProgramWorld.h"
#include "SnapshotCheck.h"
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
  world.Step();
  ASSERT_TRUE(world.Game->Loading);
  EXPECT_FALSE(world.Game->Main.Flow);  // still loading
  testing_support::ExpectMatchesReferenceIn("tests/apps/mavo/reference", "loading", world.Draw());

  ASSERT_TRUE(world.RunUntil([&] { return world.Game->InMainMenu(); }, 10));
  const std::vector<std::string> expected = {
      "start", "tweening", "wideScreenBuffer", "globalClassFactory", "gameSettings", "localStorage", "gameRulesProxy",
      "xpToLevelConverter", "databaseMaster", "loginMaster", "slaveClient", "masterClient", "multiplayerMaster",
      "popupView", "imageURLLoader", "gameDataManipulator", "AIWrapper", "translationUtil", "soundsMaster",
      "profileStrip", "setState", "eventListeners", "chatView", "initViewsLocal", "gameView3D", "gameView2D",
      "customGameView", "customGameViewInvitational", "avatarView", "aboutView", "gameRulesView",
      "backgroundBlockerView", "dailyBonusPopupView", "socialMaster", "privateGameInviteFriendsView", "settingsView",
      "syncCodeView", "analyticsMaster", "analyticsMaster sent user properties",
      "asyncFlowController", "databaseMaster.InitialLogin", "adsMaster", "appTrackingTransparencyManager", "shop",
      "finished"};
  EXPECT_EQ(world.Game->Main.Flow->InitLabels(), expected);
  EXPECT_EQ(platform::CrashKeys::Get("InitAll"), "finished");
  // The real components ran their start-up: translations, the popup manager, the player on the strip.
  EXPECT_NE(TranslateUtil::Translate("ok"), "ok");
  EXPECT_NE(IPopupManager::Instance, nullptr);
  EXPECT_EQ(world.Game->Database.Record.GoldCoins, world.Game->Main.Settings->NewPlayerInitialCoins);
  world.RunUntil([] { return false; }, 1.5);  // the menu's entry animation and the strip's count-up
  testing_support::ExpectMatchesReferenceIn("tests/apps/mavo/reference", "main-menu", world.Draw());
}

TEST(ProgramStart, LosingFocusInTheMenuAndComingBackKeepsTheMenu) {
  ProgramWorld world;
  ASSERT_TRUE(world.RunUntil([&] { return world.Game->InMainMenu(); }, 10));
  world.Runner.GetEngine().App().DispatchFocus(false);
  world.Runner.GetEngine().App().DispatchPause(true);
  world.RunUntil([] { return false; }, 30);
  world.Runner.GetEngine().App().DispatchPause(false);
  world.Runner.GetEngine().App().DispatchFocus(true);
  world.Step();
  EXPECT_TRUE(world.Game->InMainMenu());
}

}  // namespace
}  // namespace program_testing
