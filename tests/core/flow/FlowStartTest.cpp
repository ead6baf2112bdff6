/*
 * Drives the flow through its startup, its fail-safe timers and a paid single-player start, and
 * checks where it ends up. Each test builds its own fixture; settings and hooks that choose
 * startup steps must be in place before Start(), while coins and timers are handled after it. The
 * runner then moves time or frames forward, and the outcome is read from the flow's state, its
 * storage and the recorded popups, analytics lines and crash keys.
 */
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "game/BasePreGameData.h"
#include "platform/phone/CrashKeys.h"

namespace flow_testing {
namespace {

using State = BaseFlowMaster::FlowState;

// The label list is compared whole, so a step that is added, dropped or moved fails here. The
// order matters to a maintainer because later steps may rely on objects set up by earlier ones.
TEST(FlowStart, RunsEveryLabelInOrderAndEndsInTheMenu) {
  FlowFixture world;
  world.Start();
  // The card game's settings: table lobby, coins, chat and private games on, no app invites.
  const std::vector<std::string> expected = {
      "start", "tweening", "wideScreenBuffer", "globalClassFactory", "gameSettings", "localStorage", "gameRulesProxy",
      "xpToLevelConverter", "databaseMaster", "loginMaster", "slaveClient", "masterClient", "multiplayerMaster",
      "popupView", "imageURLLoader", "gameDataManipulator", "AIWrapper", "translationUtil", "soundsMaster",
      "profileStrip", "setState", "eventListeners", "chatView", "initViewsLocal", "gameView3D", "gameView2D",
      "customGameView", "avatarView", "aboutView", "gameRulesView", "backgroundBlockerView", "dailyBonusPopupView",
      "socialMaster", "settingsView", "analyticsMaster", "analyticsMaster sent user properties",
      "asyncFlowController", "databaseMaster.InitialLogin", "adsMaster", "appTrackingTransparencyManager", "shop",
      "finished"};
  EXPECT_EQ(world.Flow->InitLabels(), expected);
  // The crash key follows the startup and is left at the last label, matching the end of the list
  // above.
  EXPECT_EQ(platform::CrashKeys::Get("InitAll"), "finished");
  EXPECT_EQ(world.Flow->State(), State::Menu);
  EXPECT_TRUE(world.Runner.GetEngine().App().ScreenNeverSleeps());
  // The global instances must point at this fixture's own objects, since code elsewhere reaches
  // the factory and the level converter through them.
  EXPECT_EQ(BaseGlobalClassFactory::Instance, &world.Factory);
  EXPECT_EQ(XPToLevelConverter::Instance, world.Levels);
}

// Compared with the default run, the changed settings drop chatView, dailyBonusPopupView,
// socialMaster and shop among others, and customGameViewPrivate takes the place of customGameView.
// The label platformConnectivityMaster appears, as do steps such as competitionMaster that have a
// hook here. The label soundsMaster is present in both runs, so its hook adds a call but no label.
TEST(FlowStart, ConditionalStepsFollowTheirSettingsAndReferences) {
  FlowFixture world;
  world.Settings->TypeOfLobby = BaseGameSettings::LobbyType::CustomGameOnly;
  world.Settings->TypeOfEconomy = BaseGameSettings::EconomyType::None;
  world.Settings->ChatEnabled = false;
  world.Settings->AllowPrivateGame = false;
  world.Settings->AllowPlatformConnectivity = true;
  std::vector<std::string> ran;
  // The step name is captured by value because the loop variable changes on each pass, while the
  // vector is captured by reference so that the calls can be seen after Start().
  for (const char* step : {"competitionMaster", "tutorialMaster", "customGameViewMultiplayer", "practiceGameSetup",
                           "gameStatsManager", "soundsMaster"})
    world.Flow->InitSteps[step] = [&ran, step] { ran.push_back(step); };
  bool loginAsked = false;
  world.Flow->InitialLogin = [&] {
    loginAsked = true;
    return true;  // the login screen is needed
  };
  world.Start();
  const std::vector<std::string> expected = {
      "start", "tweening", "wideScreenBuffer", "globalClassFactory", "gameSettings", "localStorage", "gameRulesProxy",
      "xpToLevelConverter", "databaseMaster", "loginMaster", "slaveClient", "masterClient", "multiplayerMaster",
      "popupView", "imageURLLoader", "gameDataManipulator", "AIWrapper", "translationUtil", "soundsMaster",
      "competitionMaster", "profileStrip", "setState", "tutorialMaster", "eventListeners", "initViewsLocal",
      "gameView3D", "gameView2D", "customGameViewPrivate", "customGameViewMultiplayer", "practiceGameSetup",
      "avatarView", "aboutView", "gameRulesView", "backgroundBlockerView", "platformConnectivityMaster",
      "settingsView", "analyticsMaster", "analyticsMaster sent user properties", "asyncFlowController",
      "databaseMaster.InitialLogin", "adsMaster", "gameStatsManager", "finished"};
  EXPECT_EQ(world.Flow->InitLabels(), expected);
  // The hooks run in startup order and not in the order they were registered: soundsMaster is
  // registered last and runs first.
  EXPECT_EQ(ran, (std::vector<std::string>{"soundsMaster", "competitionMaster", "tutorialMaster",
                                           "customGameViewMultiplayer", "practiceGameSetup", "gameStatsManager"}));
  EXPECT_TRUE(loginAsked);
  EXPECT_EQ(world.Flow->State(), State::Splash);  // waits on the login screen
}

// Entering a game arms the menu-return fail-safe; reaching the menu or the login screen disarms it.
TEST(FlowFailSafe, ReturnsToTheMenuOnlyWhenTheGameNeverBegan) {
  struct Case {
    const char* name;
    std::optional<State> leaveTo;  // where the flow goes before the time is up
    bool fires;
  };
  // The first row never leaves the game, so the timer must fire. The other two leave at half time,
  // one for each state that disarms it.
  for (const Case& c : {Case{"stuck", std::nullopt, true}, Case{"back in the menu", State::Menu, false},
                        Case{"login screen", State::Splash, false}}) {
    SCOPED_TRACE(c.name);
    FlowFixture world;
    world.Start();
    world.Flow->SetState(State::Game);
    world.Runner.RunFor(world.Settings->FailSafeMenuReturnTime / 2);
    if (c.leaveTo) world.Flow->SetState(*c.leaveTo);
    // With the half period before it, this makes one and a half periods since the game was
    // entered, so a timer that was still armed would have fired by now in every row.
    world.Runner.RunFor(world.Settings->FailSafeMenuReturnTime);
    // The count must be exactly one for the timer to count as fired, so a repeated popup would
    // fail the first row.
    const bool fired = std::count(world.Popups.Lines.begin(), world.Popups.Lines.end(), "popup connectivityissue") == 1;
    EXPECT_EQ(fired, c.fires);
    // What follows looks at the popup and the analytics line of a fired timer, which the disarmed
    // rows do not have.
    if (!c.fires) continue;
    EXPECT_EQ(world.Flow->State(), State::Menu);
    EXPECT_EQ(world.Analytics.Lines, (std::vector<std::string>{"Debug FailSafeMenuReturn fail_safe_event=fail_safe_menu_return"}));
    EXPECT_EQ(platform::CrashKeys::Get("LastDebugEvent"), "FailSafeMenuReturn");
    const PopupData& popup = *world.Popups.Shown.back();
    EXPECT_EQ(popup.ContentKey, "theinternetconnectionisnotstrongenoughifyouwishtoplayoffline");
    // The action is called directly below, so the test stops here if the popup was built without
    // one.
    ASSERT_TRUE(popup.ConfirmAction);
    popup.ConfirmAction();  // "play offline": stays in the menu
    EXPECT_EQ(world.Flow->State(), State::Menu);
  }
}

// After the second start, 0.75 of a period runs, which is 1.5 since the first start, and nothing
// may have fired. Another 0.5 brings it to 1.25 since the second start, past the new deadline. The
// single expected line also proves that the first start left no timer of its own.
TEST(FlowFailSafe, RestartingPushesTheDeadlineBack) {
  FlowFixture world;
  world.Start();
  world.Flow->StartFailSafeInvitationUnsuccessful();
  world.Runner.RunFor(world.Settings->FailSafeMenuReturnTime * 0.75);
  world.Flow->StartFailSafeInvitationUnsuccessful();
  world.Runner.RunFor(world.Settings->FailSafeMenuReturnTime * 0.75);
  EXPECT_TRUE(world.Analytics.Lines.empty());
  world.Runner.RunFor(world.Settings->FailSafeMenuReturnTime * 0.5);
  EXPECT_EQ(world.Analytics.Lines,
            (std::vector<std::string>{"Debug FailSafeInvitationUnsuccessful fail_safe_event=fail_safe_invitation_unsuccessful"}));
}

TEST(FlowPlayNow, AGameTheCoinsCannotPayForGoesBackToTheMenu) {
  FlowFixture world;
  world.Start();
  world.Settings->SetSinglePlayersNum(4);  // four seats cost an entry fee
  // One coin short of the fee is the closest balance that must be refused.
  world.Database.Record.GoldCoins = world.Settings->SinglePlayerGameCost - 1;
  auto request = std::shared_ptr<BasePreGameData>(world.Factory.CreatePreGameData());
  request->PlayersType = BaseGameData::GamePlayersType::Single;
  world.Flow->PlayNow(request);
  world.Runner.RunFrames(2);
  EXPECT_EQ(world.Flow->State(), State::Menu);
  // The refusal has to come before a game is stored, or there would be a saved game that was never
  // paid for.
  EXPECT_FALSE(world.Storage->SavedGameData());

  // A balance equal to the fee is enough, so the limit is inclusive. The same request is used
  // again, which shows that the refusal did not spoil it.
  world.Database.Record.GoldCoins = world.Settings->SinglePlayerGameCost;
  world.Flow->PlayNow(request);
  world.Runner.RunFrames(2);
  EXPECT_EQ(world.Flow->State(), State::Game);
  EXPECT_EQ(world.Storage->SavedPreGameData()->PlayersType, BaseGameData::GamePlayersType::Single);
}

}  // namespace
}  // namespace flow_testing
