// Game statistics and history: the increments and best values sent after each game, the ten-game history,
// the pending entry, the combined view for the screen, and stored texts that cannot be read.
#include <gtest/gtest.h>

#include "LoginWorld.h"
#include "game/MavoGameClient.h"
#include "game/MavoGameData.h"
#include "platform/engine/CivilTime.h"

namespace backend_test {
namespace {

// Builds a two-player game with its result as seen from "me": rank, score and XP are set on that
// client alone, and "other" keeps its defaults. Rank 0 is a win in these tests, rank 1 a loss.
std::unique_ptr<MavoGameData> Game(BaseGameData::GamePlayersType type, std::int32_t rank, std::int32_t score, std::int32_t xp) {
  auto game = std::make_unique<MavoGameData>();
  game->PlayersType = type;
  for (const char* id : {"me", "other"}) {
    auto client = std::make_unique<MavoGameClient>();
    client->ID = id;
    client->Seat = static_cast<std::int32_t>(game->Clients.size());
    client->PlayersName = id;
    game->Clients.push_back(std::move(client));
  }
  // Must come after both clients are in the list and before the lookup below, where at() throws if
  // "me" has no entry in ClientsByIDs.
  game->FinalizeAction();
  BaseGameClient& me = *game->ClientsByIDs.at("me");
  me.EndOfGameRank = rank, me.EndOfGameScore = score, me.EndOfGameXP = xp;
  return game;
}

// One signed-in device whose statistics carry over from game to game, so the order of Play calls
// within a test matters.
struct Played {
  World world;
  LoginDevice device{world, "phone", "raw-device-id-stats"};
  Played() {
    device.Start();
    EXPECT_TRUE(device.RunLogin());
  }
  // Plays one game of the given length and returns the statistics update it sent at its end.
  Fields Play(BaseGameData::GamePlayersType type, std::int32_t rank, std::int32_t score, std::int32_t xp, double seconds) {
    auto game = Game(type, rank, score, xp);
    // Rooms are numbered from 1, so the first game of a fixture is RO_1 and each history entry can
    // be told by its name.
    device.Stats->GameStarted(*game, "RO_" + std::to_string(++rooms));
    device.Advance(seconds);
    // Counted after the game time has passed, so an update sent at the start is not taken for the
    // one at the end; exactly one more must follow.
    const int before = device.D.Probe->Count(UpdatePath());
    device.Stats->GameEnded(*game, "me");
    device.D.SettleRequests();
    EXPECT_EQ(device.D.Probe->Count(UpdatePath()), before + 1);
    return device.D.Probe->Last(UpdatePath())->fields;
  }
  std::string UpdatePath() { return "Update UserData/" + device.D.ObjectId() + "/ExtraData/GameStats"; }
  int rooms = 0;
};

// Turns an update into comparable text: an increment of 20 becomes "MultiplayerScore+20", a plain
// value of 20 "MultiplayerHighestScore=20". The order of the fields is kept, so the tests check it
// too.
std::vector<std::string> Keys(const Fields& fields) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : fields) keys.push_back(key + (value.IsIncrement() ? "+" + std::to_string(value.AsIncrement().by) : "=" + std::to_string(value.AsInteger())));
  return keys;
}

TEST(GameStatistics, EachGameSendsItsIncrementsAndNewBestsOnly) {
  Played p;
  using T = BaseGameData::GamePlayersType;
  struct Case {
    const char* what;
    T type;
    std::int32_t rank, score, xp;
    double seconds;
    std::vector<std::string> sent;
  };
  // The rows build on each other. The 95 s win sets the best time, 120 s does not beat it and
  // sends none, 80 s does. Likewise only the score of 20 is sent as a best, since 0 and 10 do not
  // exceed what is stored. Fractions of a second are dropped: 60.2 s adds 60.
  const Case cases[] = {
      {"a lost game with score 0: no highest score", T::Multiplayer, 1, 0, 5, 60.2,
       {"MultiplayerScore+0", "MultiplayerXP+5", "MultiplayerTimePlayed+60"}},
      {"a first win of 95 s", T::Private, 0, 20, 30, 95.2,
       {"MultiplayerScore+20", "MultiplayerXP+30", "MultiplayerTimePlayed+95", "MultiplayerHighestScore=20", "MultiplayerGamesWon+1",
        "MultiplayerFastestWin=95"}},
      {"a slower win", T::Multiplayer, 0, 10, 10, 120.2,
       {"MultiplayerScore+10", "MultiplayerXP+10", "MultiplayerTimePlayed+120", "MultiplayerGamesWon+1"}},
      {"a faster win", T::Invitational, 0, 10, 10, 80.2,
       {"MultiplayerScore+10", "MultiplayerXP+10", "MultiplayerTimePlayed+80", "MultiplayerGamesWon+1", "MultiplayerFastestWin=80"}},
      {"single player: no score at all", T::Single, 0, 55, 7, 30.2,
       {"SingleplayerXP+7", "SingleplayerTimePlayed+30", "SingleplayerGamesWon+1", "SingleplayerFastestWin=30"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Keys(p.Play(c.type, c.rank, c.score, c.xp, c.seconds)), c.sent) << c.what;

  const auto stats = p.device.ServerDocument("UserData/" + p.device.D.ObjectId() + "/ExtraData/GameStats");
  ASSERT_TRUE(stats);
  // No end-of-game update above carries GamesPlayed, yet the document has to count all four
  // multiplayer games, Private and Invitational included.
  EXPECT_EQ(stats->Find("MultiplayerGamesPlayed")->AsInteger(), 4);
  EXPECT_EQ(stats->Find("SingleplayerGamesPlayed")->AsInteger(), 1);
  EXPECT_EQ(stats->Find("MultiplayerFastestWin")->AsInteger(), 80);
  EXPECT_EQ(stats->Find("MultiplayerHighestScore")->AsInteger(), 20);
  const UserGameStats cached = *p.device.Database->LastKnownUserGameStats();
  EXPECT_EQ(cached, p.device.D.Manager->StatsFromDocument(*stats)) << "the cache counted the same";
  EXPECT_EQ(cached.AllGameStats().GamesPlayed, 5);
  EXPECT_EQ(cached.AllGameStats().FastestWin, 30);

  const auto& history = p.device.Stats->AllGameHistoryDatas()->GameHistoryList;
  ASSERT_EQ(history.size(), 5u);
  // This game was built with a score of 55, but its history entry must hold 0.
  EXPECT_EQ(history.back().Score, 0) << "single player";
  EXPECT_EQ(history[1].Rank, 0);
  EXPECT_EQ(history[1].Score, 20);
}

TEST(GameStatistics, HistoryKeepsTheTenLatestAndUsesEachPendingEntryOnce) {
  Played p;
  // Eleven games make RO_1 to RO_11, one more than the history holds, so RO_1 has to go.
  for (int i = 0; i < 11; ++i) p.Play(BaseGameData::GamePlayersType::Multiplayer, 1, i, 1, 10);
  const auto& history = p.device.Stats->AllGameHistoryDatas()->GameHistoryList;
  ASSERT_EQ(history.size(), 10u);
  EXPECT_EQ(history.front().GameName, "RO_2") << "the oldest went";
  EXPECT_EQ(history.back().GameName, "RO_11");
  EXPECT_TRUE(std::is_sorted(history.begin(), history.end(), [](const auto& a, const auto& b) { return a.GameStartTicks < b.GameStartTicks; }));

  // An end without its start counts nothing.
  const int before = p.device.D.Probe->Count(p.UpdatePath());
  p.device.Stats->GameEnded(*Game(BaseGameData::GamePlayersType::Multiplayer, 0, 1, 1), "me");
  EXPECT_EQ(p.device.D.Probe->Count(p.UpdatePath()), before);
  EXPECT_EQ(p.device.Stats->AllGameHistoryDatas()->GameHistoryList.size(), 10u);

  // A clock set back during a game: the game lasted 0 s, not a negative time.
  auto game = Game(BaseGameData::GamePlayersType::Multiplayer, 1, 0, 0);
  p.device.Stats->GameStarted(*game, "RO_back");
  auto& clock = p.device.D.Runner.GetManualClock();
  clock.SetUtcNowTicks(clock.UtcNowTicks() - 3600 * platform::kTicksPerSecond);
  p.device.Stats->GameEnded(*game, "me");
  p.device.D.SettleRequests();
  // Index 2 is the time played, after score and XP, as in the multiplayer rows of the first test.
  EXPECT_EQ(Keys(p.device.D.Probe->Last(p.UpdatePath())->fields)[2], "MultiplayerTimePlayed+0");
}

TEST(GameStatistics, CombinedViewTakesTheSmallerRealFastestWin) {
  struct Case {
    std::int32_t single, multi, fastest;
  };
  // A fastest win of 0 means no win yet, so it must not count as the smaller time: 0 and 80 give
  // 80, 45 and 0 give 45, and only two zeros give 0.
  for (const Case c : {Case{0, 80, 80}, Case{60, 80, 60}, Case{0, 0, 0}, Case{45, 0, 45}}) {
    UserGameStats stats;
    stats.SingleplayerFastestWin = c.single;
    stats.MultiplayerFastestWin = c.multi;
    EXPECT_EQ(stats.AllGameStats().FastestWin, c.fastest) << c.single << " " << c.multi;
  }
  UserGameStats stats;
  stats.MultiplayerScore = 9, stats.MultiplayerHighestScore = 4;
  // Single player keeps no score, which its view shows as -1. The combined view must not add that
  // in: 9 stays 9 rather than becoming 8.
  EXPECT_EQ(stats.SingleplayerStats().Score, -1);
  EXPECT_EQ(stats.SingleplayerStats().HighestScore, -1);
  EXPECT_EQ(stats.AllGameStats().Score, 9);
}

TEST(GameStatistics, AStatisticsDocumentOfOddValuesReadsAsZerosAndBoundedCounters) {
  struct Case {
    const char* what;
    DocumentMap document;
    std::int32_t played;
    std::int64_t time;
  };
  // The games count is held to 32 bits, so 1 << 40 is cut to INT32_MAX, while the time is 64-bit
  // and keeps it. A value of the wrong type reads as 0, a double included, but a negative integer
  // passes through as it is.
  const Case cases[] = {
      {"empty", {}, 0, 0},
      {"texts and doubles", {{"MultiplayerGamesPlayed", "7"}, {"MultiplayerTimePlayed", 3.5}}, 0, 0},
      {"a count beyond 32 bits", {{"MultiplayerGamesPlayed", std::int64_t{1} << 40}, {"MultiplayerTimePlayed", std::int64_t{1} << 40}},
       INT32_MAX, std::int64_t{1} << 40},
      {"negative", {{"MultiplayerGamesPlayed", std::int64_t{-5}}}, -5, 0},
      {"a list and a map", {{"MultiplayerGamesPlayed", DocumentValue::List{DocumentValue(std::int64_t{1})}}, {"MultiplayerTimePlayed", DocumentMap{{"a", 1}}}}, 0, 0},
  };
  for (const Case& c : cases) {
    const UserGameStats stats = BaseFirebaseManager::StatsFromDocument(c.document);
    EXPECT_EQ(stats.MultiplayerGamesPlayed, c.played) << c.what;
    EXPECT_EQ(stats.MultiplayerTimePlayed, c.time) << c.what;
    EXPECT_EQ(stats.SingleplayerGamesWon, 0) << c.what;
  }
}

TEST(GameStatistics, StoredTextsThatCannotBeReadAreIgnored) {
  const char* texts[] = {"{", "[]", "null", R"({"GameHistoryList":7})", R"({"MultiplayerGamesPlayed":"x"})",
                         R"({"GameName":5})", R"({"GameType":99})", "\x01\x02"};
  // Each text gets its own world and device and is stored under all three keys before the history
  // is first asked for, so no earlier text can affect the outcome.
  for (const char* text : texts) {
    World world;
    LoginDevice device(world, "phone", "raw-device-id-stored");
    device.D.Storage->SetSetting("UserGameStats", std::string(text));
    device.D.Storage->SetSetting("AllGameHistoryData", std::string(text));
    device.D.Storage->SetSetting("PendingGameHistoryData", std::string(text));
    EXPECT_FALSE(device.D.Manager->UserGameStatsFromFirebase() && std::string(text) == "{") << text;
    const AllGameHistoryDataObject* history = device.Stats->AllGameHistoryDatas();
    EXPECT_TRUE(!history || history->GameHistoryList.empty()) << text;
    device.Stats->GameEnded(*Game(BaseGameData::GamePlayersType::Multiplayer, 0, 1, 1), "me");
    EXPECT_TRUE(!device.Stats->AllGameHistoryDatas() || device.Stats->AllGameHistoryDatas()->GameHistoryList.size() <= 1) << text;
  }
}

}  // namespace
}  // namespace backend_test
