// The competition dispatcher over recording controllers (listing walks, the status pass and its one
// planned refresh), the listing reply reader, and the two competitions against the embedded service:
// high scores credited to the right daily and weekly phase across a day boundary, and head-to-head
// lines read from both sides.
#include <gtest/gtest.h>

#include "SocialWorld.h"
#include "game/MavoGameClient.h"
#include "game/MavoGameData.h"
#include "game/MavoPreGameData.h"
#include "platform/engine/CivilTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"

namespace backend_test {
namespace {

using backend::BaseCompetitionStatus;

class RecordingController : public backend::BaseSingleCompetitionController {
public:
  std::string Name;
  // The defaults describe a willing competition that charges by the regular rules: it clears,
  // starts and ends games, overrides no fee or reward and leaves the AI addition time alone.
  bool Cleared = true, Overrides = false, Started = true, Ended = true, NoAI = false;
  // What GotCompetitionStatus returns: the milliseconds until this competition wants the next
  // refresh. A 0 suppresses the refresh of the whole pass, even if another controller asks for
  // one.
  std::int64_t Answer = 0;
  std::vector<std::string> Calls;
  std::vector<std::int64_t> Buffers;
  std::string CompetitionListingName() const override { return Name; }
  void Init() override { Calls.push_back("Init"); }
  bool IsCompetitionClearedForPlay(const BasePreGameData&) override { Calls.push_back("Cleared"); return Cleared; }
  bool IsCompetitionOverridingRegularCharge(const BaseGameData&) override { Calls.push_back("Charge"); return Overrides; }
  // Logged under a name of its own, so a call with a bare fee can be told from one with the game
  // data.
  bool IsCompetitionOverridingRegularCharge(std::int32_t) override { Calls.push_back("ChargeByValue"); return Overrides; }
  bool IsCompetitionOverridingRegularPrize(std::int32_t) override { Calls.push_back("Prize"); return Overrides; }
  bool GameStarted(const BaseGameData&, const std::string&) override { Calls.push_back("Started"); return Started; }
  bool GameEnded(const BaseGameData&, const std::string&) override { Calls.push_back("Ended"); return Ended; }
  void GettingCompetitionStatus() override { Calls.push_back("Getting"); }
  // Keeps the buffer instead of a name in Calls, because the tests compare the number handed to
  // each controller. A status delivery therefore can't be found with Count.
  std::int64_t GotCompetitionStatus(const BaseCompetitionStatus&, std::int64_t buffer) override {
    Buffers.push_back(buffer);
    return Answer;
  }
  void ActivateCompetition() override { Calls.push_back("Activate"); }
  void DeactivateCompetition() override { Calls.push_back("Deactivate"); }
  void GotCompetitionEndedStatus() override {}
  bool DisableAIAdditionTime() override { Calls.push_back("NoAI"); return NoAI; }
  // The two controllers must answer differently here, or the test of which match decides could not
  // tell them apart.
  BaseAnalyticsMaster::UIGameStartEventType GetAnalyticsGameStartEventType() override {
    return Name == "A" ? BaseAnalyticsMaster::UIGameStartEventType::BestOf5Game : BaseAnalyticsMaster::UIGameStartEventType::PvPGame;
  }
  // Compares whole names, so counting "Charge" does not include "ChargeByValue".
  int Count(const std::string& call) const { return static_cast<int>(std::count(Calls.begin(), Calls.end(), call)); }
};

// A master with two recording controllers and a listing that tests fill by hand. The raw pointers
// lead to components of the scene inside runner, so they are valid only while this object lives.
struct DispatcherWorld {
  platform::HeadlessRunner runner;
  backend::CompetitionStatusFirebaseManager* listing = nullptr;
  backend::BaseCompetitionMaster* master = nullptr;
  RecordingController* a = nullptr;
  RecordingController* b = nullptr;
  DispatcherWorld() {
    runner.GetScene().Build([&] {
      platform::GameObject& object = runner.GetScene().CreateObject("Competitions");
      listing = &object.AddComponent<backend::CompetitionStatusFirebaseManager>();
      master = &object.AddComponent<backend::BaseCompetitionMaster>();
      a = &object.AddComponent<RecordingController>();
      b = &object.AddComponent<RecordingController>();
    });
    a->Name = "A";
    b->Name = "B";
    master->CompetitionFirebaseManagerRef = listing;
    // Array order is a rule the tests rely on: A is walked before B, whatever order a listing
    // names them in.
    master->CompetitionControllers = {a, b};
    // A fixed seed makes the master's random draws the same in each run.
    master->SeedRandom(3);
    master->Init();
  }
  // Writes the active list straight into the listing component, so no service call is needed
  // before a status pass. An empty argument leaves nothing listed.
  void Active(std::vector<std::string> names) {
    listing->ActiveCompetitions.clear();
    for (auto& name : names) listing->ActiveCompetitions.push_back(BaseCompetitionStatus{"{}", name});
  }
};

// Covers how the dispatcher combines answers. No listing means the regular rules, a listing asks
// the controllers it names, and a listing without a match answers false to a game start.
TEST(CompetitionDispatcher, QuestionsGoOnlyToTheControllersTheListingNames) {
  DispatcherWorld world;
  MavoGameData game;
  using L = ::BaseCompetitionMaster::Listing;
  struct Case {
    const char* what;
    L listing;
    bool aStarted, bStarted;
    bool started, charge;
    int aAsked;  // how often A hears of the game start
  };
  const Case cases[] = {
      {"no listing: the regular fee and reward", std::nullopt, false, false, true, false, 0},
      {"a listing that names nobody: no regular fee", L{{"Other"}}, true, true, false, false, 0},
      {"one named controller answers", L{{"A"}}, false, true, false, false, 1},
      {"an OR over the named ones", L{{"A", "B"}}, false, true, true, false, 1},
      {"named twice, asked twice", L{{"A", "A"}}, true, false, true, false, 2},
  };
  for (const Case& c : cases) {
    // One world serves all rows, so the log is emptied each time. Without this the counts would
    // add up, and the last row would find 4 starts instead of 2.
    world.a->Calls.clear();
    world.a->Started = c.aStarted;
    world.b->Started = c.bStarted;
    EXPECT_EQ(world.master->GameStarted(game, "me", c.listing), c.started) << c.what;
    // Overrides is still false on both controllers, so the charge column is false in each row. The
    // true answer is tested after the loop.
    EXPECT_EQ(world.master->IsCompetitionOverrideRegularCharge(game, c.listing), c.charge) << c.what;
    EXPECT_EQ(world.a->Count("Started"), c.aAsked) << c.what;
  }

  world.b->Overrides = true;
  // The overload taking a bare fee walks the listing in the same way. B now overrides, which also
  // turns the fee of 3 below into 0.
  EXPECT_TRUE(world.master->IsCompetitionOverrideRegularCharge(0, L{{"B"}}));
  EXPECT_EQ(world.master->GetGameValueByCompetitionListing(3, L{{"B"}}), 0) << "an overriding competition takes no fee";
  // An empty list is not the same as no listing: it is present but names nobody, so no controller
  // can object to the AI time.
  EXPECT_FALSE(world.master->DisableAIAdditionTime(L{std::vector<std::string>{}}));
  // The listing is written B before A on purpose. The walk meets A first and takes BestOf5Game,
  // then B replaces it with PvPGame; if the order of the listing counted, A would come last and
  // win.
  EXPECT_EQ(world.master->GetCompetitionAnalyticsGameStartEventTypeByCompetitionListing(L{{"B", "A"}}),
            BaseAnalyticsMaster::UIGameStartEventType::PvPGame)
      << "the last match of the walk (controllers in array order) decides";
  EXPECT_EQ(world.master->GetCompetitionAnalyticsGameStartEventTypeByCompetitionListing(std::nullopt),
            BaseAnalyticsMaster::UIGameStartEventType::GenericCompetition);

  int refused = 0;
  // Subscribed before the first request, so the final count of 1 also shows that the request
  // without a listing raised nothing.
  world.master->ECompetitionNotClearedForPlay.Subscribe([&] { ++refused; });
  MavoPreGameData request;
  EXPECT_TRUE(world.master->IsCompetitionClearedForPlay(request)) << "no listing is always cleared";
  request.CompetitionListing = std::vector<std::string>{"A", "B"};
  world.a->Cleared = false;
  // B would clear the game but must not be asked. Its log is emptied so that the count covers this
  // walk alone.
  world.b->Calls.clear();
  EXPECT_FALSE(world.master->IsCompetitionClearedForPlay(request));
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(world.b->Count("Cleared"), 0) << "the walk stops at the first refusal";
}

// Checks one status pass from the listing to the planned refresh, then how two plans in a row
// combine. The refresh lies the least positive answer after the time of the pass.
TEST(CompetitionDispatcher, StatusPassActivatesTheListedAndPlansOneRefreshAfterTheLeastAnswer) {
  DispatcherWorld world;
  struct Case {
    const char* what;
    std::vector<std::string> active;
    std::int64_t aAnswer, bAnswer;
    std::optional<std::int64_t> refreshMs;
  };
  const Case cases[] = {
      {"nothing listed: all off, no refresh", {}, 30000, 90000, std::nullopt},
      {"two positive answers: the least", {"A", "B"}, 30000, 90000, 30000},
      {"one answer of 0 suppresses it", {"A", "B"}, 0, 90000, std::nullopt},
  };
  for (const Case& c : cases) {
    // Each row gets its own world, because a refresh planned by one row would otherwise still
    // stand in the next.
    DispatcherWorld fresh;
    fresh.a->Answer = c.aAnswer;
    fresh.b->Answer = c.bAnswer;
    fresh.Active(c.active);
    // Drops whatever the setup logged, so the single Activate or Deactivate below comes from this
    // pass.
    fresh.a->Calls.clear();
    // Read before the pass. The test does not advance the clock in between, so the planned time
    // minus this value is exactly the delay.
    const std::int64_t now = fresh.runner.GetEngine().GetClock().LocalNowTicks();
    fresh.master->GotCompetitionStatus();
    EXPECT_EQ(fresh.a->Count(c.active.empty() ? "Deactivate" : "Activate"), 1) << c.what;
    // With answers of 30000 and 90000 the delay is 30000 ms. With 0 and 90000 the 0 is not skipped
    // in favour of 90000; it cancels the plan.
    if (c.refreshMs) {
      ASSERT_TRUE(fresh.master->PlannedRefreshTicks()) << c.what;
      EXPECT_EQ(*fresh.master->PlannedRefreshTicks() - now, *c.refreshMs * platform::kTicksPerMillisecond) << c.what;
    } else {
      EXPECT_FALSE(fresh.master->PlannedRefreshTicks()) << c.what;
    }
    // The buffer is drawn anew by the master and must lie from 2000 to 62000 ms, both ends
    // included. Both controllers must see the same draw, so a controller drawing its own would
    // fail here.
    const std::int64_t buffer = fresh.master->LastTimeBufferMS();
    EXPECT_GE(buffer, 2000);
    EXPECT_LE(buffer, 62000);
    for (std::int64_t seen : fresh.a->Buffers) EXPECT_EQ(seen, buffer) << "one buffer for the whole pass";
    for (std::int64_t seen : fresh.b->Buffers) EXPECT_EQ(seen, buffer);
  }

  // Two passes with positive answers keep one refresh: the later plan replaces the earlier one.
  world.Active({"A"});
  world.a->Answer = 30000;
  world.master->GotCompetitionStatus();
  world.runner.GetManualClock().Advance(10);
  // The second pass counts its 60 s from its own time. After 45 s of running the first plan is
  // long past and the second still ahead; 30 s more make 75 and pass it.
  world.a->Answer = 60000;
  world.master->GotCompetitionStatus();
  // The refresh shows itself by "Getting", so earlier entries are removed before time runs.
  world.a->Calls.clear();
  world.runner.RunFor(45, 0.25);
  EXPECT_EQ(world.a->Count("Getting"), 0) << "the first plan (30 s) was replaced";
  world.runner.RunFor(30, 0.25);
  EXPECT_EQ(world.a->Count("Getting"), 1) << "exactly one refresh, after the second plan's 60 s";
}

// The reader appends entries to the caller's vector as it goes and throws at the first one it
// cannot read. A missing "competitions" key counts as an empty listing, but a wrong type in its
// place is an error.
TEST(CompetitionListing, ReaderKeepsWhatItReadBeforeABadEntry) {
  struct Case {
    const char* reply;
    // Entries left in the vector after the call, also when it threw. With a good "A" followed by a
    // name of 7, one entry stays; if the first entry is bad, none does.
    std::size_t entries;
    bool throws;
  };
  const Case cases[] = {
      {R"({"competitions":[{"CompetitionName":"MavoHighScore","CompetitionDetails":"{}"}]})", 1, false},
      {R"({"competitions":[]})", 0, false},
      {R"({})", 0, false},
      {R"({"competitions":[{"CompetitionName":"A"},{"CompetitionName":7}]})", 1, true},
      {R"({"competitions":{"CompetitionName":"A"}})", 0, true},
      {R"({"competitions":[{"CompetitionName":"A","CompetitionDetails":{"x":1}}]})", 0, true},
      {R"([1,2])", 0, true},
      {"not json", 0, true},
      {R"({"competitions":[5]})", 0, true},
  };
  for (const Case& c : cases) {
    // Declared outside the try block, so what was read before the throw can still be counted.
    std::vector<BaseCompetitionStatus> out;
    bool threw = false;
    try {
      backend::CompetitionStatusFirebaseManager::ReadListing(c.reply, out);
    } catch (const std::exception&) {
      threw = true;
    }
    EXPECT_EQ(threw, c.throws) << c.reply;
    EXPECT_EQ(out.size(), c.entries) << c.reply;
  }
}

#ifndef MAVO_BACKEND_TESTS_REMOTE
// A service whose clock the test sets (epoch milliseconds).
struct ClockedService {
  // Shared with the clock function given to the service, so the value lives as long as either
  // holder. It is atomic because the service may read it on another thread while the test moves
  // it.
  std::shared_ptr<std::atomic<std::int64_t>> now = std::make_shared<std::atomic<std::int64_t>>(0);
  std::shared_ptr<EmbeddedService> service;
  explicit ClockedService(std::int64_t startMs) {
    // Set before the service opens, so that time already stands at startMs if the clock is read
    // during opening.
    now->store(startMs);
    servers::cloud::ServiceSettings settings;
    // The database lives in memory: each fixture starts empty and leaves no file behind.
    settings.database = ":memory:";
    // Logins hash passwords, and the lowest cost keeps them from slowing the tests.
    settings.passwordCost = servers::cloud::PasswordCost::Minimum();
    // Captures a copy of the shared pointer, not this object, so the clock does not depend on
    // where the fixture lies.
    settings.clock = [now = now] { return now->load(); };
    settings.maxScoreDelta = 100'000'000;  // room for a score above 2^24
    service = EmbeddedService::Open(settings);
  }
};

// A two-seat game that ended with the given seat first.
std::unique_ptr<MavoGameData> EndedGame(const std::string& me, const std::string& other, bool iWon, std::int32_t myScore,
                                        BaseGameData::GamePlayersType type) {
  auto game = std::make_unique<MavoGameData>();
  game->PlayersType = type;
  for (const auto& [id, seat] : {std::pair{me, 0}, std::pair{other, 1}}) {
    auto client = std::make_unique<MavoGameClient>();
    client->ID = id;
    client->Seat = seat;
    client->ActivityState = BaseGameClient::ClientState::ActiveHuman;
    const bool first = (id == me) == iWon;
    // The rank follows iWon and not the scores: a lost game with 40 points against 5 still gets
    // rank 1 for me here.
    client->EndOfGameRank = first ? 0 : 1;
    client->EndOfGameScore = id == me ? myScore : 5;
    game->Clients.push_back(std::move(client));
  }
  game->FinalizeAction();
  return game;
}

// Follows two games from the device to the service and back, one on each side of midnight. The
// service decides by its own clock which day a score belongs to, whatever phase number the device
// sends.
TEST(HighScoreCompetition, ScoresLandInTheServersCurrentPhasesAcrossADayBoundary) {
  // 2024-03-06 23:59:00 UTC, a Wednesday: one minute before the day turns, mid-week.
  const std::int64_t start = 1709769540000;
  ClockedService cloud(start);
  World world;
  SocialDevice ann(world.AddDevice("ann", cloud.service->CreateClient()));
  ann.Login("Ann");

  ann.Competitions->GetCompetitionStatus();
  // The phase numbers read below come with the listing, so the view must have its status first.
  ASSERT_TRUE(ann.Settle([&] { return ann.HighScoreView.Status.has_value(); }));
  const std::int32_t day = ann.HighScore->CurrentDailyPhaseNum();
  const std::int32_t week = ann.HighScore->CurrentWeeklyPhaseNum();
  EXPECT_GT(day, 0);
  EXPECT_EQ(ann.HighScoreView.Status->timeToDailyPhaseEndMS, 60000);
  EXPECT_EQ(ann.Competitions->PlannedRefreshTicks(), std::nullopt) << "neither competition asks for a later listing";

  // Naming just the high-score competition keeps head-to-head out of the two GameEnded calls.
  const ::BaseCompetitionMaster::Listing listing = std::vector<std::string>{"MavoHighScore"};
  // 16777217 is 2^24 + 1, the first whole number a 32-bit float cannot hold; passing through one
  // would turn it into 16777216.
  auto won = EndedGame(ann.ID(), "bot", true, 16777217, BaseGameData::GamePlayersType::Multiplayer);
  EXPECT_TRUE(ann.Competitions->GameEnded(*won, ann.ID(), listing));
  // Waits for the call and for the end of pending operations. If the clock moved before the
  // service had credited this game, its score could land in the next day.
  ASSERT_TRUE(ann.Settle([&] { return ann.Base.Probe->Count("Call GetAndSetPeriodicHighScores") == 1 && ann.Base.Layer->PendingOperationCount() == 0; }));
  const auto* sent = ann.Base.Probe->Last("Call GetAndSetPeriodicHighScores");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->fields.Find("scoreDelta")->AsDouble(), 16777217.0) << "whole numbers above 2^24 arrive whole";
  EXPECT_EQ(*sent->fields.Find("isWin"), DocumentValue(true)) << "first place counts a weekly win";

  // The day turns; the device still holds yesterday's phase numbers and sends them.
  cloud.now->store(start + 120000);
  // The service now stands at 00:01 on Thursday. This game is lost, so it should add 40 points and
  // no win.
  auto lost = EndedGame(ann.ID(), "bot", false, 40, BaseGameData::GamePlayersType::Multiplayer);
  ann.Competitions->GameEnded(*lost, ann.ID(), listing);
  ann.Base.SettleRequests();
  // The stale number is really sent, which makes the result below a test of the service's choice
  // and not of the device's.
  EXPECT_EQ(ann.Base.Probe->Last("Call GetAndSetPeriodicHighScores")->fields.Find("dailyPhaseNum")->AsDouble(), day);
  // After a loss the field is left out altogether, not sent as false.
  EXPECT_EQ(ann.Base.Probe->Last("Call GetAndSetPeriodicHighScores")->fields.Find("isWin"), nullptr);

  // Plays the part of the view: it marks itself as waiting, asks for a refresh, and the flag must
  // fall again once the lists are filled.
  ann.HighScoreView.WaitingForRefresh = true;
  ann.HighScoreView.ERefreshRequested();
  ASSERT_TRUE(ann.Settle([&] { return ann.HighScoreView.Fills > 0 && !ann.HighScoreView.WaitingForRefresh; }));
  ASSERT_TRUE(ann.HighScoreView.Player);
  EXPECT_EQ(ann.HighScoreView.Player->DailyHighScore, 40) << "the new day holds only the game after the boundary";
  EXPECT_EQ(ann.HighScoreView.Player->WeeklyHighScore, 16777217 + 40) << "the week holds both";
  EXPECT_EQ(ann.HighScoreView.Player->WeeklyWins, 1);
  // The bot's score is not reported, so Ann's row stands alone.
  ASSERT_EQ(ann.HighScoreView.Daily.size(), 1u);
  EXPECT_EQ(ann.HighScoreView.Daily[0].PlayerDataRef.FullName, "Ann");
  ASSERT_FALSE(ann.HighScoreView.AllTime.empty());
  EXPECT_EQ(ann.HighScoreView.AllTime[0].DailyHighScore, 0) << "all-time rows carry no phase scores";

  // A fresh listing after the boundary moves the phase on.
  ann.HighScoreView.Status.reset();
  ann.Competitions->GetCompetitionStatus();
  // The status was emptied just before the request, so this wait cannot end on the old listing.
  ASSERT_TRUE(ann.Settle([&] { return ann.HighScoreView.Status.has_value(); }));
  // Wednesday became Thursday: the daily number grows by one while the weekly one stays.
  EXPECT_EQ(ann.HighScore->CurrentDailyPhaseNum(), day + 1);
  EXPECT_EQ(ann.HighScore->CurrentWeeklyPhaseNum(), week);
}
#endif

// Replies are merged list by list: a list in the reply replaces the old one, even with an empty
// one, while a missing list keeps what was there.
TEST(HighScoreCompetition, RepliesReplaceOnlyWhatTheyHold) {
  World world;
  SocialDevice ann(world.AddDevice("ann"));
  auto& manager = *ann.HighScores;
  // Fills the player's entry and the three lists with one row each; the counts of 1 further down
  // all go back to this reply.
  ASSERT_TRUE(manager.ApplyReply(
      R"({"playerHighScore":{"DailyHighScore":3,"UserData":{"FullName":"Ann"}},)"
      R"("allHighScores":{"DailyHighScorePlayers":[{"DailyHighScore":3,"UserData":{"FullName":"Ann"}}],)"
      R"("WeeklyHighScorePlayers":[{"WeeklyHighScore":9}],"AllTimeHighScorePlayers":[{"FullName":"Bo","Score":5000000000}]}})"));
  ASSERT_TRUE(manager.PlayerHighScore);
  EXPECT_EQ(manager.AllTimeHighScorePlayers.at(0).PlayerDataRef.Score, INT32_MAX) << "a 64-bit score is clamped, not refused";

  // One reply with three cases: an entry without UserData clears the player's own, an empty
  // all-time list empties the stored one, and the daily and weekly lists are not mentioned.
  ASSERT_TRUE(manager.ApplyReply(R"({"playerHighScore":{"DailyHighScore":3},"allHighScores":{"AllTimeHighScorePlayers":[]}})"));
  EXPECT_FALSE(manager.PlayerHighScore) << "an entry without UserData is none";
  EXPECT_EQ(manager.DailyHighScorePlayers.size(), 1u) << "absent lists are kept";
  EXPECT_EQ(manager.WeeklyHighScorePlayers.size(), 1u);
  EXPECT_TRUE(manager.AllTimeHighScorePlayers.empty());

  for (const char* bad : {"", "[]", R"({"playerHighScore":5})", R"({"allHighScores":{"DailyHighScorePlayers":{}}})",
                          R"({"playerHighScore":{"WeeklyWins":"many"}})"}) {
    // Bad text gives false and not an exception. The size check shows that nothing was applied
    // before the error was found.
    EXPECT_FALSE(manager.ApplyReply(bad)) << bad;
    EXPECT_EQ(manager.DailyHighScorePlayers.size(), 1u) << "an unreadable reply changes nothing: " << bad;
  }

  // A failed call still ends the view's wait.
  ann.Base.Probe->ReplyNext("GetAndSetPeriodicHighScores", "{not json");
  int refreshed = 0;
  // Counts how often the view is told to stop waiting. It must be told although the reply is not
  // JSON, and the old daily row must survive.
  manager.ERefreshed.Subscribe([&] { ++refreshed; });
  PlayerData player;
  manager.RefreshHighScores(player, 1, 1);
  ASSERT_TRUE(ann.Settle([&] { return refreshed == 1; }));
  EXPECT_EQ(manager.DailyHighScorePlayers.size(), 1u);
}


// A stored line has a player 1 and a player 2, and ToLine turns it so that the given id is always
// "my" side. The reader refuses a whole reply if one entry is unreadable.
TEST(HeadToHeadCompetition, StoredLinesReadFromEitherSideAndBadRepliesRefused) {
  const std::string me = "me";
  struct Case {
    const char* what;
    const char* entry;
    std::string opponent;
    std::int32_t mine, theirs;
  };
  const Case cases[] = {
      {"I am player 1", R"({"Player1ID":"me","Player2ID":"op","Player1Score":3,"Player2Score":1})", "op", 3, 1},
      {"I am player 2", R"({"Player1ID":"op","Player2ID":"me","Player1Score":3,"Player2Score":1})", "op", 1, 3},
      {"opponent known by Facebook id only", R"({"Player1ID":"","Player1FBID":"fb","Player2ID":"me"})", "fb", 0, 0},
  };
  for (const Case& c : cases) {
    const auto entries = backend::ReadPvPEntries(std::string(R"({"pvpData":[)") + c.entry + "]}");
    ASSERT_EQ(entries.size(), 1u) << c.what;
    // As player 2 my score is Player2Score, so a stored 3 to 1 reads as 1 to 3. In the third row
    // player 1's id is empty, so the Facebook id stands in and the missing scores read as 0.
    const backend::PvPCompetitionData line = entries[0].ToLine(me);
    EXPECT_EQ(line.OpponentID, c.opponent) << c.what;
    EXPECT_EQ(line.MyScore, c.mine) << c.what;
    EXPECT_EQ(line.OpponentScore, c.theirs) << c.what;
  }
  const auto kept = backend::ReadPvPEntries(R"({"pvpData":[{"OpponentUserData":{"objectId":"","PlayerName":"X"}}]})");
  ASSERT_TRUE(kept.at(0).OpponentUserData) << "a record without objectId is kept, to be given the line's id";

  for (const char* bad : {"", "[]", R"({"pvpData":{}})", R"({"pvpData":[7]})", R"({"pvpData":[{"Player1Score":"x"}]})",
                          R"({"pvpData":[{"Player1Score":99999999999}]})", R"({"pvpData":[{"OpponentUserData":[]}]})",
                          R"({"pvpData":[{"LastInteractedWithTime":"now"}]})"}) {
    // Here a score too large for 32 bits, 99999999999, is refused, whereas the high-score reader
    // clamps such a value.
    EXPECT_THROW(backend::ReadPvPEntries(bad), std::exception) << bad;
  }
}

#ifndef MAVO_BACKEND_TESTS_REMOTE
// A friend counts as online until the stamp is 60 s old, and that must also happen with no new
// message from the service, just by time passing on Ann's device.
TEST(HeadToHeadCompetition, OpponentsPresenceExpiresOnTheDevicesClock) {
  // The service stamps presence with its own time; here it runs on the devices' clock.
  ClockedService cloud(0);
  World world;
  SocialDevice ann(world.AddDevice("ann", cloud.service->CreateClient()));
  SocialDevice bo(world.AddDevice("bo", cloud.service->CreateClient()));
  SocialDevice cy(world.AddDevice("cy", cloud.service->CreateClient()));
  // Device time is counted in ticks from an earlier zero, the service's in milliseconds from 1970,
  // so the epoch is subtracted before the division.
  const auto serviceMs = [](std::int64_t ticks) { return (ticks - platform::kUnixEpochTicks) / platform::kTicksPerMillisecond; };
  cloud.now->store(serviceMs(ann.Base.Runner.GetManualClock().UtcNowTicks()));
  ann.Login("Ann");
  bo.Login("Bo");
  cy.Login("Cy");
  // Set on Ann's device, as she is the one who judges how old the others' stamps are.
  ann.Base.Settings->PlayerOnlineStateExpirySeconds = 60;
  // Creates Ann's line with each of the two, one after the other, so that both are on her friends
  // list when it is fetched.
  for (SocialDevice* other : {&bo, &cy}) {
    ann.PvP->CreatePvPCompetition(other->ID());
    ASSERT_TRUE(ann.Settle([&] { return ann.Base.Layer->PendingOperationCount() == 0; }));
  }
  std::vector<std::string> reports;
  ann.Competitions->EFriendOnlineStateChanged.Subscribe([&](const std::string& id, bool online, bool deleted) {
    reports.push_back((id == bo.ID() ? "bo " : "cy ") + std::string(online ? "online" : "offline") + (deleted ? " deleted" : ""));
  });
  const std::int64_t now = ann.Base.Runner.GetManualClock().UtcNowTicks();
  auto presence = [&](SocialDevice& d, std::int64_t agoSeconds) {
    // The service clock is set back before the write, because the stamp is taken from it. The
    // "updated" value sent along is the present time and does not decide the age.
    cloud.now->store(serviceMs(now - agoSeconds * platform::kTicksPerSecond));
    DocumentMap state;
    state.Set("online", 1);
    state.Set("updated", DocumentValues::TimestampFromTicks(now));
    d.Use();
    auto write = d.Base.Layer->SetDBRef(std::string("UserOnlineState/") + d.ID(), state, false);
    ASSERT_TRUE(d.Settle([&] { return !write->IsRunning(); }));
    ASSERT_TRUE(write->Success());
  };
  presence(bo, 70);  // stale: offline at once
  presence(cy, 10);  // fresh: online for 50 s more
  cloud.now->store(serviceMs(now));
  ann.Use();
  ann.Competitions->GetFriendsList();
  // The two reports may come in either order, so the checks search the list and don't compare
  // positions.
  ASSERT_TRUE(ann.Settle([&] { return reports.size() >= 2; }));
  EXPECT_NE(std::find(reports.begin(), reports.end(), "bo offline"), reports.end());
  EXPECT_NE(std::find(reports.begin(), reports.end(), "cy online"), reports.end());

  reports.clear();
  // The stamp was 10 s old, so 45 s more make about 55, under the limit. Another 10 s make about
  // 65 and take it past 60.
  ann.Base.Advance(45);
  EXPECT_EQ(std::count(reports.begin(), reports.end(), "cy offline"), 0) << "still inside its 60 s";
  ann.Base.Advance(10);
  EXPECT_GE(std::count(reports.begin(), reports.end(), "cy offline"), 1);
  // Once it has run out, the entry is removed from the table of expiries.
  EXPECT_FALSE(ann.PvPManager->OnlineStateExpiryByID().contains(cy.ID()));
}

#endif

}  // namespace
}  // namespace backend_test
