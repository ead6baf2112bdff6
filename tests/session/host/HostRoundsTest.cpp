// The host between rounds and at the end: games of several rounds, the advert between rounds, the next
// round on demand, and a private game whose leaver forfeits the turn.
#include "HostFixture.h"

namespace host_test {
namespace {

using GameState = BaseGameData::GameState;
using PlayersType = BaseGameData::GamePlayersType;
using ClientState = BaseGameClient::ClientState;

// Carries a game from one round's end to the next with the host's own seat played as well; if that
// seat stayed idle, its turns would end only by their time-outs.
class HostRounds : public HostFixture {
protected:
  // Plays (the host's seat by the computer) until the state is one of the two given.
  bool PlayUntil(GameState a, GameState b, double maxSeconds = 600) {
    return RunUntil(
        [&] {
          // The polled condition has a side effect: each call may move for the host's seat. The
          // state is read after that.
          PlayHostTurnsByComputer(*this, _lastHostTurn);
          return Game().State == a || Game().State == b;
        },
        maxSeconds);
  }
  // Both states are accepted because the last round finishes in Ended and earlier ones in
  // EndOfRound. True therefore says only that a round is over; callers assert which state they
  // reached.
  bool PlayToTheRoundsEnd() { return PlayUntil(GameState::EndOfRound, GameState::Ended); }

  // A fresh deal: every qualified player holds 8 cards, one plain card lies on the board.
  ::testing::AssertionResult FreshlyDealt() {
    // Turn numbers start again with each round. They are below 0 during the deal phase and 0 in
    // the first turn, so both pass here and 1 or more fails.
    if (Game().State != GameState::Ongoing || Game().CurrentTurnNum > 0)
      return ::testing::AssertionFailure() << "not the start of a round";
    // Every client in the list is checked, whatever its standing, so one player with another hand
    // size fails the deal and is named in the message.
    for (const auto& client : Game().Clients)
      if (Game().CardsByPlayerID[client->IDKey()].size() != 8u)
        return ::testing::AssertionFailure() << client->IDKey() << " holds " << Game().CardsByPlayerID[client->IDKey()].size();
    if (Game().BoardCards.size() != 1u) return ::testing::AssertionFailure() << Game().BoardCards.size() << " board cards";
    return ::testing::AssertionSuccess();
  }
  // Returns copies in client order, so sheets kept from one round can be compared index by index
  // with the next round's. This relies on the client order staying the same between rounds.
  std::vector<std::vector<std::int32_t>> Sheets() {
    std::vector<std::vector<std::int32_t>> sheets;
    for (std::size_t i = 0; i < Game().Clients.size(); ++i) sheets.push_back(Game().ClientByIndex(i)->ScoreSheet);
    return sheets;
  }

  // A member rather than a local of PlayUntil, so it is not set back to -1 when a test plays on
  // into its next round.
  std::int64_t _lastHostTurn = -1;
};

// One table to play: the name becomes the test's suffix, and players is the target seat count with
// the host included.
struct RoundsCase {
  const char* name;
  PlayersType type;
  int players;
};

class HostRoundCycle : public HostRounds, public ::testing::WithParamInterface<RoundsCase> {};

TEST_P(HostRoundCycle, EachRoundIsDealtAfreshAfterThePauseAndTheScoresCarryOver) {
  const RoundsCase c = GetParam();
  constexpr int kRounds = 3;
  OpenRoom({.playersType = c.type, .targetPlayers = c.players, .turnTimeIndex = 2, .roundLimit = kRounds, .seed = 41});
  // A single-player game waits for this request; the public room starts without it, within the 20
  // s allowed below.
  if (c.type == PlayersType::Single) room->SendStartTheGame();
  ASSERT_TRUE(RunUntil([&] { return Game().State == GameState::Ongoing; }, 20));
  ASSERT_TRUE(FreshlyDealt());

  std::vector<std::vector<std::int32_t>> sheets = Sheets();
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(PlayToTheRoundsEnd()) << "turn " << Game().CurrentTurnNum;
    // One entry more on every sheet; the earlier ones are kept.
    const std::vector<std::vector<std::int32_t>> now = Sheets();
    for (std::size_t i = 0; i < now.size(); ++i) {
      // The size must be asserted before std::equal, which reads as many entries from the new
      // sheet as the old one has. In round 2 the one old entry is compared with the first of two;
      // in round 1 the old sheets are empty and match trivially.
      ASSERT_EQ(now[i].size(), static_cast<std::size_t>(round));
      EXPECT_TRUE(std::equal(sheets[i].begin(), sheets[i].end(), now[i].begin()));
    }
    sheets = now;
    // No pause follows the last round, so the checks for a finished game come after the loop.
    if (round == kRounds) break;
    ASSERT_EQ(Game().State, GameState::EndOfRound);
    // The pause between rounds runs on the same timer as the turns.
    EXPECT_TRUE(host->IsInvoking("TurnTimeout"));
    RunFor(0.2);
    EXPECT_EQ(RoomProperties().at("s"), "EndOfRound");

    // The pause between rounds lasts TimeBetweenRounds and the grace time.
    const double ended = Now() - 0.2;
    // The 0.2 s already spent waiting for the room properties belongs to the pause, which is why
    // it was taken off the start time above.
    ASSERT_TRUE(RunUntil([&] { return Game().State == GameState::Ongoing; }, 20));
    EXPECT_NEAR(Now() - ended, settings->TimeBetweenRounds + settings->TurnEndGraceTime, 0.1);
    EXPECT_TRUE(FreshlyDealt());
    if (c.type == PlayersType::Single) {
      EXPECT_EQ(Game().CurrentSeat, 0);  // the human begins every round
    }
    RunFor(0.2);
    EXPECT_EQ(RoomProperties().at("s"), "Ongoing");
  }
  EXPECT_EQ(Game().State, GameState::Ended);
  EXPECT_TRUE(host->TimersStopped());
  EXPECT_FALSE(host->IsInvoking("TurnTimeout"));
  RunFor(0.2);
  EXPECT_EQ(RoomProperties().at("s"), "Ended");
}

INSTANTIATE_TEST_SUITE_P(Games, HostRoundCycle,
                         ::testing::Values(RoundsCase{"Tournament", PlayersType::Single, 3},
                                           RoundsCase{"PublicRoom", PlayersType::Multiplayer, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostRounds, WithAnAdvertBetweenRoundsTheNextRoundWaitsForTheReturnFromIt) {
  settings->ShowAdBetweenRounds = true;
  std::vector<GameState> adverts;
  // Recording the state at the moment of the event shows both how often the advert was asked for
  // and that the next round had not been dealt by then.
  host->EShowAdBetweenRounds.Subscribe([&](const BaseGameData& game) { adverts.push_back(game.State); });
  OpenRoom({.playersType = PlayersType::Single, .targetPlayers = 2, .turnTimeIndex = 2, .roundLimit = 2, .seed = 43});
  room->SendStartTheGame();
  ASSERT_TRUE(RunUntil([&] { return Game().State == GameState::Ongoing; }, 20));
  ASSERT_TRUE(PlayToTheRoundsEnd());
  ASSERT_EQ(Game().State, GameState::EndOfRound);
  // The end of the round does not raise the advert by itself; it comes when the pause runs out.
  EXPECT_TRUE(adverts.empty());

  RunFor(settings->TimeBetweenRounds + settings->TurnEndGraceTime + 0.1);
  EXPECT_EQ(adverts, std::vector<GameState>{GameState::EndOfRound});
  // The host waits for the advert: nothing armed, nothing published, however long it takes.
  EXPECT_FALSE(host->IsInvoking("TurnTimeout"));
  const auto properties = RoomProperties();
  RunFor(60);
  EXPECT_EQ(Game().State, GameState::EndOfRound);
  EXPECT_EQ(RoomProperties(), properties);
  EXPECT_EQ(adverts.size(), 1u);

  // Asking for the next round at once shows the advert again rather than skipping it.
  host->ForceStartNextRound();
  // Checked with no clock step in between: the event is raised inside the call, and the round
  // stays undealt until ReturnFromAdBetweenRounds.
  EXPECT_EQ(adverts.size(), 2u);
  EXPECT_EQ(Game().State, GameState::EndOfRound);

  host->ReturnFromAdBetweenRounds();
  EXPECT_TRUE(FreshlyDealt());
  EXPECT_TRUE(host->IsInvoking("TurnTimeout"));  // the deal phase
  EXPECT_FALSE(host->TimersStopped());
  RunFor(0.2);
  EXPECT_EQ(RoomProperties().at("s"), "Ongoing");
  const std::string dealt = Snapshot();
  host->ReturnFromAdBetweenRounds();  // a late second return changes nothing
  EXPECT_EQ(Snapshot(), dealt);
  // This is the second of two rounds, so the game ends here and the advert count stays at 2.
  ASSERT_TRUE(PlayToTheRoundsEnd());
  EXPECT_EQ(Game().State, GameState::Ended);
  EXPECT_EQ(adverts.size(), 2u);
}

class HostNextRoundOnDemand : public HostRounds, public ::testing::WithParamInterface<PlayersType> {};

TEST_P(HostNextRoundOnDemand, StartsAtOnceInASinglePlayerGameOnly) {
  const PlayersType type = GetParam();
  OpenRoom({.playersType = type, .targetPlayers = 2, .turnTimeIndex = 2, .roundLimit = 2, .seed = 47});
  if (type == PlayersType::Single) room->SendStartTheGame();
  ASSERT_TRUE(RunUntil([&] { return Game().State == GameState::Ongoing; }, 20));
  ASSERT_TRUE(PlayToTheRoundsEnd());
  ASSERT_EQ(Game().State, GameState::EndOfRound);
  host->ForceStartNextRound();
  if (type == PlayersType::Single) {
    EXPECT_TRUE(FreshlyDealt());
    EXPECT_FALSE(host->TimersStopped());
    EXPECT_TRUE(host->IsInvoking("TurnTimeout"));
  } else {
    EXPECT_EQ(Game().State, GameState::EndOfRound);
    EXPECT_TRUE(host->IsInvoking("TurnTimeout"));  // the pause goes on
  }
  // Ended is given twice so that EndOfRound does not stop the play. The public game is still in
  // that state here, and PlayToTheRoundsEnd would return at once.
  ASSERT_TRUE(PlayUntil(GameState::Ended, GameState::Ended));
  // One entry per round: cutting the pause short neither drops a score nor adds one twice.
  EXPECT_EQ(Game().ClientByIndex(0)->ScoreSheet.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Games, HostNextRoundOnDemand, ::testing::Values(PlayersType::Single, PlayersType::Multiplayer),
                         [](const auto& info) { return std::string(info.param == PlayersType::Single ? "Single" : "Public"); });

// Here players counts the host and the joined peers; gameEnds tells whether the table is too small
// to go on once one of them has left.
struct LeaveCase {
  const char* name;
  int players;
  bool gameEnds;
};

class HostPrivateLeave : public HostRounds, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(HostPrivateLeave, ALeaverForfeitsTheirTurnAndIsRemoved) {
  const LeaveCase c = GetParam();
  OpenRoom({.playersType = PlayersType::Private, .targetPlayers = c.players, .turnTimeIndex = 1, .seed = 53});
  Peer& alice = JoinPeer("PL_alice", 1);
  // Null at a table of two, where seat 2 does not exist, so the loop below uses bob only when he
  // has joined.
  Peer* bob = c.players > 2 ? &JoinPeer("PL_bob", 2) : nullptr;
  RunFor(5);
  EXPECT_EQ(Game().State, GameState::WaitingForPlayer) << "a private game starts only on request";
  for (const auto& client : Game().Clients) EXPECT_EQ(client->ActivityState, ClientState::ActiveHuman);
  alice.Send("StartTheGame", {});
  // Waiting for turn 0 gets past the deal phase, so the loop below starts from a real turn.
  ASSERT_TRUE(RunUntil([&] { return Game().State == GameState::Ongoing && Game().CurrentTurnNum >= 0; }, 10));
  // Everyone plays legal moves until it is alice's turn.
  for (int guard = 0; guard < 20 && Game().CurrentSeat != 1; ++guard) {
    const int seat = Game().CurrentSeat;
    const int turn = Game().CurrentTurnNum;
    // A move need not end the turn. The 2 s wait then runs out and the next pass picks another
    // move from the new position, with 20 passes as the limit.
    const MavoMovesData move = LegalMoveFor(Game(), seat);
    if (seat == 0) room->TransmitMoveToMaster(move);
    if (seat == 2) bob->SendMove(move);
    RunUntil([&] { return Game().CurrentTurnNum != turn; }, 2);
  }
  ASSERT_EQ(Game().CurrentSeat, 1);
  const int turn = Game().CurrentTurnNum;

  alice.Send("PlayerActivelyLeft", {std::string("PL_alice"), false});
  ASSERT_TRUE(RunUntil([&] { return Game().ClientByID("PL_alice")->ActivityState == ClientState::Inactive; }, 2));
  // The leaver's record can still be found by ID at this point; leaving shows as a flag and an
  // inactive state.
  const MavoGameClient& leaver = *Game().ClientByID("PL_alice");
  EXPECT_TRUE(leaver.IsPendingToLeave);
  EXPECT_TRUE(Game().CardsByPlayerID["PL_alice"].empty()) << "the leaver's cards went back to the stack";
  EXPECT_EQ(Game().CurrentTurnNum, turn + 1) << "the leaver's turn was forfeited";
  // Gives the new state time to reach the room properties. The remaining-time check below
  // subtracts the same 0.2 s.
  RunFor(0.2);
  if (c.gameEnds) {
    EXPECT_EQ(Game().State, GameState::Ended);
    EXPECT_TRUE(host->TimersStopped());
    EXPECT_FALSE(host->IsInvoking("TurnTimeout"));
    EXPECT_FALSE(host->ComputerTurnRunning());
    EXPECT_EQ(RoomProperties().at("s"), "Ended");
    const auto properties = RoomProperties();
    // Long enough for a turn timer left running to fire and publish, which would change the
    // properties.
    RunFor(30);
    EXPECT_EQ(RoomProperties(), properties) << "an ended game published again";
  } else {
    EXPECT_EQ(Game().State, GameState::Ongoing);
    EXPECT_EQ(Game().CurrentSeat, 2);
    // The next player's turn has its whole length, counted from the forfeit.
    EXPECT_NEAR(host->TurnTimeRemainingSec(), settings->GetGameTimeSec(1) - 0.2, 0.05);
    EXPECT_TRUE(host->IsInvoking("TurnTimeout"));
    EXPECT_EQ(RoomProperties().at("e"), "2");
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, HostPrivateLeave,
                         ::testing::Values(LeaveCase{"TwoPlayersTheGameEnds", 2, true},
                                           LeaveCase{"ThreePlayersTheGameGoesOn", 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host_test
