// The daily-bonus screen on the manual clock: a bonus collected on consecutive days, a missed day that
// restarts the run, the countdown and its lock, the complete week, and answers that cannot be shown.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "UITestScene.h"
#include "core/InvariantFormat.h"
#include "core/PlayerData.h"
#include "core/TranslateText.h"
#include "platform/engine/CivilTime.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/DatabaseMaster.h"
#include "ui/SceneNode.h"
#include "ui/shop/DailyBonusItemView.h"
#include "ui/shop/DailyBonusPrefab.h"
#include "ui/shop/DailyBonusView.h"
#include "ui/shop/MavoProductView.h"

namespace {

namespace tk = platform::toolkit;
using BonusTime = DailyBonusItemView::BonusTime;

// The player-data master with the backend's rule: one take per UTC day, consecutive days make a run of
// seven, a missed day starts a new run.
class BonusMaster : public DatabaseMaster {
public:
  // The clock is held by reference, not copied, so moving the runner's clock also moves this
  // master's day.
  explicit BonusMaster(platform::ManualClock& clock) : Clock(clock) {}
  PlayerData Record;
  // Logs each ModifyCoins offset, including those a test adds directly and not only collected
  // bonuses.
  std::vector<int> Credits;

  const PlayerData* Player() const override { return &Record; }
  // The old record is copied before the change and the event is raised after it, so a handler gets
  // the previous state as an argument and the new one from Player().
  void ModifyCoins(std::int32_t offset, CurrencySpendType, CurrencySourceType) override {
    const PlayerData previous = Record;
    Record.GoldCoins += offset;
    Credits.push_back(offset);
    EPlayerDataChanged(previous, true);
  }
  void ModifyXPScoreAndCoins(std::int32_t, std::int32_t, std::int32_t) override {}
  void IncreasePlayedGamesCount(bool) override {}

  // Integer division gives a whole day number that steps up exactly at UTC midnight.
  std::int64_t Today() const { return Clock.UtcNowTicks() / platform::kTicksPerDay; }
  // The run as it stands today: a run whose last take was before yesterday is over.
  void Refresh() {
    // A take on day 10 seen from day 12 leaves a gap of 2, so day 11 was missed and the run is
    // cleared. The comma keeps both assignments under the one condition.
    if (_lastTake >= 0 && Today() - _lastTake > 1) _taken.assign(7, false), _runStart = -1;
    // A full week is cleared only on the day after its seventh take. On the day of the take the
    // gap is still 0, so all seven flags stay set for the screen to show.
    if (_lastTake >= 0 && Today() - _lastTake == 1 && _taken[6]) _taken.assign(7, false), _runStart = -1;
  }
  // Refresh comes first so that the answer never describes a run that is already over. The event
  // is raised within this call, so the screen has its answer when Request returns.
  void Request() {
    Refresh();
    auto days = std::make_shared<DailyBonusDays>();
    days->TakeStatus = _taken;
    // Despite its name this is the zero-based index of today's tile: a run begun on day 100 gives
    // 2 on day 102. Without a run it is 0, and the cap of 6 keeps it on the last tile.
    days->DaysInARow = _runStart < 0 ? 0 : static_cast<std::int32_t>(std::min<std::int64_t>(Today() - _runStart, 6));
    days->SecsRemaning = static_cast<float>((Today() + 1) * platform::kTicksPerDay - Clock.UtcNowTicks()) /
                         static_cast<float>(platform::kTicksPerSecond);
    EGotDailyBonusDays(days);
  }
  // Refresh must precede the index calculation: it drops a broken or complete run, which keeps the
  // day index within 0 to 6. The take is stored before the coins are credited, so handlers of the
  // coin event already see the day as taken.
  void Collect(const std::vector<std::int32_t>& prizes) {
    Refresh();
    if (_lastTake == Today()) return;  // a second take on one day is refused
    if (_runStart < 0) _runStart = Today();
    const auto day = static_cast<std::size_t>(Today() - _runStart);
    _taken[day] = true;
    _lastTake = Today();
    ModifyCoins(prizes[day], CurrencySpendType::None, CurrencySourceType::DailyBonus);
  }

  platform::ManualClock& Clock;

private:
  // Flag i belongs to the day _runStart + i.
  std::vector<bool> _taken = std::vector<bool>(7, false);
  // -1 means that no run is open; the next take opens one on its own day.
  std::int64_t _runStart = -1;
  // -1 means that nothing was ever taken. Ending a run leaves this value alone, since it alone
  // decides whether today's take was already used.
  std::int64_t _lastTake = -1;
};

class DailyAnalytics : public BaseAnalyticsMaster {
public:
  std::vector<std::int32_t> Days;
  void SendDailyBonusEvent(std::int32_t day) override { Days.push_back(day); }
};

// Joins the built screen to the fake master and plays the controller between them. A tap raises
// the collect request, the master credits the prize and answers, and the view redraws from that
// answer. The runner belongs to the base class, so its clock exists before Master is built on it.
class BonusWorld : public ui_testing::UITestScene {
public:
  BonusWorld() : Master(Runner.GetManualClock()) {
    BaseAnalyticsMaster::Instance = &Analytics;
    // Days pass in this test: coarse steps keep it quick (the countdown only needs about one a second).
    Runner.GetEngine().GetClock().SetMaximumDeltaTime(2);
    Runner.GetEngine().GetClock().SetFixedDeltaTime(0.25);
    // 2026-03-02 10:00 UTC.
    Runner.GetManualClock().SetUtcNowTicks(platform::kUnixEpochTicks + 1772445600LL * platform::kTicksPerSecond);
    // Prizes depend on the coins held, so the expected credits in the tests start from this
    // amount.
    Master.Record.GoldCoins = 1000;
    Scene().Build([this] { Screen = BuildDailyBonusScreen(Scene(), *Canvas, nullptr); });
    View = Screen.View;
    View->DatabaseMasterRef = &Master;
    View->HasRewardedVideoProvider = [] { return true; };
    // The flow controller's part: fetch on a refresh, collect on a request.
    View->EUpdateDailyBonuses.Subscribe([this] {
      // Counts only the refreshes the view itself asks for; direct calls to Master.Request, as
      // below and in the tests, leave it unchanged.
      ++Refreshes;
      View->ResetDailyBonus();
      Master.Request();
    });
    View->EDailyBonusCollectRequested.Subscribe([this] {
      // The loading state has to be set before the request, because the answer arrives inside
      // Request and would otherwise be covered again.
      View->SetLoading();
      // The prizes are worked out from the coins held before this credit, so a collected bonus can
      // only affect the next one.
      Master.Collect(Settings->GetDailyBonusByPlayerGoldCoins(Master.Record.GoldCoins));
      Master.Request();
    });
    View->Init();
    Screen.Object->SetActive(true);
    Master.Request();
    Frame();
  }
  ~BonusWorld() {
    // Clears the global only while it still points here, before the Analytics member is destroyed,
    // so that no dangling pointer stays behind.
    if (BaseAnalyticsMaster::Instance == &Analytics) BaseAnalyticsMaster::Instance = nullptr;
  }
  DailyBonusItemView& Day(int day) const { return *Screen.Days.at(static_cast<std::size_t>(day)); }
  // Each tile's look: "C" collectable, "T" counting, "O" opened, "M" missed, "L" locked.
  std::string Looks() const {
    // The first matching state wins, so a tile that is both interactable and counting reads "C". A
    // "?" marks a tile showing none of the known states, which makes the comparison fail visibly.
    std::string looks;
    for (DailyBonusItemView* tile : Screen.Days) {
      if (tile->IsInteractable()) looks += 'C';
      else if (tile->TimeLeftObject->ActiveSelf()) looks += 'T';
      else if (tile->OpenedIcon->ActiveSelf()) looks += 'O';
      else if (tile->MissedIcon->ActiveSelf()) looks += 'M';
      else looks += tile->LockIcon->ActiveSelf() ? 'L' : '?';
    }
    return looks;
  }
  bool Tap(int day) {
    const bool tapped = Driver.Tap(*SceneNode::Of(Day(day).Object()));
    Frame();
    return tapped;
  }
  void Wait(double seconds) { Runner.RunFor(seconds, 0.5, 1'000'000); }
  // At 10:00 this gives 50400, and exactly at midnight a full day of 86400 rather than 0. The
  // const_cast only serves to reach the clock, which is read and not changed.
  double SecondsToMidnight() const {
    const std::int64_t now = const_cast<BonusWorld*>(this)->Runner.GetManualClock().UtcNowTicks();
    return static_cast<double>(platform::kTicksPerDay - now % platform::kTicksPerDay) / platform::kTicksPerSecond;
  }

  DailyAnalytics Analytics;
  BonusMaster Master;
  DailyBonusScreen Screen;
  DailyBonusView* View = nullptr;
  int Refreshes = 0;
};

TEST(DailyBonusTest, ConsecutiveDaysGrowTheRunAndAMissedDayStartsItAgain) {
  BonusWorld world;
  // The prize of a day for the coins held when it is collected.
  auto prize = [&](int coins, int day) { return world.Settings->GetDailyBonusByPlayerGoldCoins(coins)[static_cast<std::size_t>(day)]; };
  EXPECT_TRUE(world.View->FinishedLoadingContainer->ActiveSelf());
  EXPECT_EQ(world.Looks(), "CTLLLLL") << "today collectable, tomorrow counting down to midnight";
  EXPECT_EQ(world.Day(1).TimeLeftText->Text(), "14:00:00");

  // Day one, collected; then day two once the countdown reaches midnight and the screen refreshed.
  ASSERT_TRUE(world.Tap(0));
  EXPECT_EQ(world.Looks(), "OTLLLLL");
  EXPECT_EQ(world.Master.Credits.size(), 1u);
  world.Wait(world.SecondsToMidnight() - 3.5);
  const std::string lastSeconds = world.Day(1).TimeLeftText->Text();
  // The text has a fixed HH:MM:SS width, so comparing strings orders them like times. The range
  // leaves room for a label that is up to about a second behind the clock.
  EXPECT_TRUE(lastSeconds >= "00:00:03" && lastSeconds <= "00:00:05") << lastSeconds << " (written about once a second)";
  EXPECT_EQ(world.Refreshes, 0);
  // About 3.5 seconds were left, so five more cross midnight by roughly 1.5 and trigger a single
  // fetch.
  world.Wait(5);
  EXPECT_EQ(world.Refreshes, 1) << "the day's end fetches the state again";
  EXPECT_EQ(world.Looks(), "OCTLLLL");
  ASSERT_TRUE(world.Tap(1));
  EXPECT_EQ(world.Looks(), "OOTLLLL");
  // The tap itself may land; what must not happen is a third credit. The tap is evaluated first,
  // so the size is read after it.
  EXPECT_FALSE(world.Tap(1) && world.Master.Credits.size() > 2) << "an opened day cannot be collected again";

  // Day three is left alone: three seconds before its end it turns missed, and the next day starts over.
  world.Wait(world.SecondsToMidnight() + 1);  // day three begins
  EXPECT_EQ(world.Looks(), "OOCTLLL");
  // Stopping 2.5 seconds before midnight falls inside the last three seconds, when the tile is
  // locked, but before the fetch that would redraw the week.
  world.Wait(world.SecondsToMidnight() - 2.5);
  EXPECT_EQ(world.Looks(), "OOMTLLL") << "an uncollected day locks as missed just before it ends";
  world.Wait(world.SecondsToMidnight() + 1);  // day four: the run was broken
  EXPECT_EQ(world.Looks(), "CTLLLLL");
  ASSERT_TRUE(world.Tap(0));
  // Each prize uses the coins held at that moment. The third take is the first day of a new run,
  // so it uses index 0 with both earlier prizes already added.
  const int first = prize(1000, 0), second = prize(1000 + first, 1), third = prize(1000 + first + second, 0);
  EXPECT_EQ(world.Master.Credits, (std::vector<int>{first, second, third}));
  EXPECT_EQ(world.Analytics.Days, (std::vector<std::int32_t>{0, 1, 0}));
}

TEST(DailyBonusTest, TheTilesFollowTheAnswer) {
  BonusWorld world;
  // Fills the view directly and bypasses the master's rule, so a test can show states that the
  // clock would take days to reach. Here today is a zero-based tile index.
  auto answer = [&](std::vector<bool> taken, int today, float seconds) {
    auto days = std::make_shared<DailyBonusDays>();
    days->TakeStatus = std::move(taken);
    days->DaysInARow = today;
    days->SecsRemaning = seconds;
    world.View->Fill(days);
    world.Frame();
  };
  answer({true, true, true, false, false, false, false}, 2, 3600);
  EXPECT_EQ(world.Looks(), "OOOTLLL");
  EXPECT_EQ(world.Day(3).TimeLeftText->Text(), "01:00:00");

  answer({true, true, false, false, false, false, false}, 2, 3600);
  EXPECT_EQ(world.Looks(), "OOCTLLL");
  world.Wait(3596);
  EXPECT_EQ(world.Looks().substr(2, 1), "C");
  // The waits add up to 3597.5 of 3600 seconds: past the lock at 3597 but short of the end, where
  // a fetch would replace this answer.
  world.Wait(1.5);
  EXPECT_EQ(world.Looks().substr(2, 1), "M") << "locked 3597 s in";

  // 90000 seconds are one day and one hour; the label drops the day and keeps 01:00:00.
  answer({true, true, true, true, true, true, true}, 6, 90000);
  EXPECT_EQ(world.Looks(), "TLLLLLL") << "a complete week: the first day of the next counts down";
  EXPECT_EQ(world.Day(0).TimeLeftText->Text(), "01:00:00") << "whole days are not shown";

  answer({false, false, false, false, false, false, false}, 0, 2.5f);
  // 2.5 seconds read as 3, so the fraction is not simply cut off.
  EXPECT_EQ(world.Day(1).TimeLeftText->Text(), "00:00:03");
  world.Frame();
  EXPECT_EQ(world.Looks().substr(0, 1), "M") << "2.5 s left: the lock comes at once";
  EXPECT_EQ(world.Day(6).Object().GetComponent<DailyBonusItemView>()->GrowsOnActive, true);
}

TEST(DailyBonusTest, AnswersThatCannotBeShownShowTheErrorState) {
  BonusWorld world;
  struct Case {
    const char* name;
    std::vector<bool> taken;
    int today;
    float seconds;
  };
  // Each row breaks one rule: seven flags, an index from 0 to 6, and a real number of seconds. NaN
  // needs its own row because every ordered comparison with it is false, so a plain range test can
  // let it through.
  const Case cases[] = {
      {"five days", {true, true, false, false, false}, 1, 100},
      {"today past the run", std::vector<bool>(7, false), 7, 100},
      {"negative day", std::vector<bool>(7, false), -1, 100},
      {"seconds not a number", std::vector<bool>(7, false), 0, std::nanf("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Brings back a good answer before each case, so the error state seen below comes from this
    // case and not from the one before.
    world.Master.Request();
    ASSERT_TRUE(world.View->FinishedLoadingContainer->ActiveSelf());
    auto days = std::make_shared<DailyBonusDays>();
    days->TakeStatus = c.taken;
    days->DaysInARow = c.today;
    days->SecsRemaning = c.seconds;
    world.View->Fill(days);
    EXPECT_TRUE(world.View->ErrorContainer->ActiveSelf());
    EXPECT_FALSE(world.View->FinishedLoadingContainer->ActiveSelf());
  }
  world.View->Fill(nullptr);
  EXPECT_TRUE(world.View->ErrorContainer->ActiveSelf());

  // Negative seconds count as none left.
  auto late = std::make_shared<DailyBonusDays>();
  late->TakeStatus = std::vector<bool>(7, false);
  late->SecsRemaning = -50;
  world.View->Fill(late);
  EXPECT_EQ(world.Day(1).TimeLeftText->Text(), "00:00:00");
}

TEST(DailyBonusTest, TheRewardedTileAndPrizesFollowThePlayersCoins) {
  BonusWorld world;
  MavoProductView& video = *world.Screen.RewardedVideo;
  EXPECT_EQ(video.ProductDescRef.Description, "DailyBonusRewardedVideo");
  EXPECT_EQ(video.AnalyticsProductType(), BaseAnalyticsMaster::ShopProductClickedType::RewardedVideoAdDailyBonus);
  EXPECT_TRUE(world.View->RewardedVideoAdActiveContainer->ActiveSelf());
  // 1000 + 4000 gives the 5000 used below. Nothing is fetched or filled here, so the tiles can
  // only follow through the player-data event.
  world.Master.ModifyCoins(4000, CurrencySpendType::None, CurrencySourceType::WinGame);
  EXPECT_EQ(video.ProductDescRef.CoinValue, world.Settings->GetRewardedVideoAdReward(5000));
  const std::vector<std::int32_t> prizes = world.Settings->GetDailyBonusByPlayerGoldCoins(5000);
  auto prizeText = [&](int day) {
    return SceneNode::Of(world.Day(day).BonusPrizeText->Object())->Get<tk::Label>()->Text();
  };
  // Searches for the grouped number inside the label, since the text may hold more than the
  // amount.
  EXPECT_NE(prizeText(4).find(InvariantFormat::GroupedNumber(prizes[4])), std::string::npos) << prizeText(4);

  world.Settings->TypeOfEconomy = BaseGameSettings::EconomyType::None;
  // The text is captured after the economy is switched off, and the large credit that follows must
  // leave it as it is.
  const std::string before = prizeText(4);
  world.Master.ModifyCoins(100000, CurrencySpendType::None, CurrencySourceType::WinGame);
  EXPECT_EQ(prizeText(4), before) << "outside the coin economy nothing changes";
}

}  // namespace
