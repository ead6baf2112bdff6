/*
 * Drives a logged-in program through the main menu's listed buttons with pointer taps and checks
 * which screen is shown after each one. Before that it checks that the tutorial button overlaps no
 * sibling button and that the pointer reaches each of those siblings. Every round has to end in
 * the main menu, because the next tap is aimed at a button there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>

#include "ProgramGames.h"
#include "ProgramWorld.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Node.h"
#include "ui/screens/MavoMenuView.h"

namespace program_testing {
namespace {

using Screen = BaseMenuView::MenuScreenName;

// Wants the menu's current screen and an active node to agree; a screen with no entry or a null
// one counts as not shown.
bool Shows(ProgramWorld& world, Screen screen) {
  const auto& screens = world.Game->Main.Menu.Screens;
  auto it = screens.find(screen);
  return world.Game->Main.Menu.Menu->CurrentScreen == screen && it != screens.end() && it->second &&
         it->second->ActiveInHierarchy();
}

// Compares axis-aligned bounds, so a gap on one axis is enough. Touching edges count as apart:
// spans 0 to 10 and 10 to 20 give true.
bool Apart(const platform::toolkit::Node& a, const platform::toolkit::Node& b) {
  const auto ca = a.WorldCorners(), cb = b.WorldCorners();
  auto span = [](const std::array<platform::toolkit::Vec2, 4>& c, bool y) {
    float lo = y ? c[0].y : c[0].x, hi = lo;
    for (const auto& p : c) lo = std::min(lo, y ? p.y : p.x), hi = std::max(hi, y ? p.y : p.x);
    return std::pair{lo, hi};
  };
  for (bool y : {false, true}) {
    auto [aLo, aHi] = span(ca, y);
    auto [bLo, bHi] = span(cb, y);
    if (aHi <= bLo || bHi <= aLo) return true;
  }
  return false;
}

// Every screen the main menu leads to is reached by a tap on its button, and left again by the screen's
// own back button where it has one, by the back key otherwise, onto a main menu that takes taps again.
TEST(ProgramMenu, EachMainMenuButtonLeadsToItsScreenAndBackToTheMenu) {
  struct Case {
    const char* Button;
    Screen Reached;
    const char* BackButton;  // null: the back key
  };
  const Case cases[] = {
      {"PrivateGameButton", Screen::PrivateGame, nullptr},
      {"CustomGameButton", Screen::CustomGame, nullptr},
      {"DailyBonusButton", Screen::DailyBonus, "Menu/Screens/DailyBonus/BackButton"},
      {"StatisticsButton", Screen::GameStats, "Menu/Screens/GameStats/BackButton"},
      {"SettingsButton", Screen::Settings, "Menu/Screens/Settings/BackButton"},
      {"RulesButton", Screen::GameRules, "Menu/Screens/GameRules/BackButton"},
      {"AboutButton", Screen::About, "Menu/Screens/About/BackButton"},
  };
  ProgramWorld world;
  ReachMainMenuLoggedIn(world);
  // A fatal assertion inside a helper returns only from that helper, so the test has to stop
  // itself here.
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  // The program's own tutorial button below them covers none.
  const platform::toolkit::Node* tutorial = world.Game->Main.Menu.Canvas->Find("Screens/MainMenu/TutorialButton");
  ASSERT_NE(tutorial, nullptr);
  for (const auto& child : tutorial->Parent()->Children()) {
    // The tutorial button would overlap itself, and children without a Button take no taps that it
    // could block.
    if (child.get() == tutorial || !child->Get<platform::toolkit::Button>()) continue;
    SCOPED_TRACE(child->Name());
    EXPECT_TRUE(Apart(*tutorial, *child));
    EXPECT_TRUE(world.Pointer->Reaches(*child));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Button);
    ASSERT_TRUE(world.Pointer->Tap(std::string("Menu/Screens/MainMenu/") + c.Button));
    EXPECT_TRUE(world.RunUntil([&] { return Shows(world, c.Reached); }, 2));
    EXPECT_FALSE(world.Game->Main.Menu.Screens[Screen::MainMenu]->ActiveInHierarchy());
    if (c.BackButton) {
      EXPECT_TRUE(world.Pointer->Tap(c.BackButton));
    } else {
      world.Pointer->Back();
    }
    // Fatal, since the remaining cases would otherwise tap buttons of a menu that is not shown.
    ASSERT_TRUE(world.RunUntil([&] { return world.Game->InMainMenu() && Shows(world, Screen::MainMenu); }, 2));
  }
}

}  // namespace
}  // namespace program_testing
