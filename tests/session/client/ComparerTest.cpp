// The comparison flags for pairs of states, seen from the local player "me". Pure: no network, no engine.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../../game/GameTestSupport.h"
#include "TableBuilder.h"
#include "game/MavoGameDataManipulator.h"
#include "session/BaseGameDataComparer.h"
#include "session/MavoGameDataComparer.h"
#include "session/ports/BaseCompetitionMaster.h"
#include "session/ports/ISeatNumberConverter.h"

namespace {

using namespace client_test;
using GameState = BaseGameData::GameState;
using ClientState = BaseGameClient::ClientState;

// The names of the flags that are set, in declaration order, space-separated.
std::string SetFlags(const MavoGameDataComparer& c) {
  // The bools are copied at the time of the call, and the order of this list fixes the order of
  // words in the result. The generic test compares that whole string, so a flag added or moved
  // here changes what its cases must expect.
  const std::pair<const char*, bool> flags[] = {
      {"GameStateChanged", c.GameStateChanged}, {"MyClientExists", c.MyClientExists},
      {"TurnNumberUpdated", c.TurnNumberUpdated}, {"MoveNumberUpdated", c.MoveNumberUpdated},
      {"PlayerDataUpdated", c.PlayerDataUpdated}, {"PauseStatusUpdated", c.PauseStatusUpdated},
      {"IAmMaster", c.IAmMaster}, {"IAmLowestSeat", c.IAmLowestSeat}, {"MasterIDUpdated", c.MasterIDUpdated},
      {"NoPreviousGameDataExists", c.NoPreviousGameDataExists}, {"IsMyTurn", c.IsMyTurn},
      {"IsFirstDataOfGameplay", c.IsFirstDataOfGameplay}, {"GameBoardShouldBeReset", c.GameBoardShouldBeReset},
      {"WaitingForPlayersScreenShouldAppear", c.WaitingForPlayersScreenShouldAppear},
      {"GameOverScreenShouldAppear", c.GameOverScreenShouldAppear},
      {"RoundOverScreenShouldAppear", c.RoundOverScreenShouldAppear}, {"PlayerShouldBeCharged", c.PlayerShouldBeCharged},
      {"PlayerShouldBeRewarded", c.PlayerShouldBeRewarded}, {"IsGameEndedOnBothGameDatas", c.IsGameEndedOnBothGameDatas},
      {"IsEchoUpdateForLocalyInitiatedMove", c.IsEchoUpdateForLocalyInitiatedMove},
      {"IsLocalyInitiatedMove", c.IsLocalyInitiatedMove}, {"PlayAgainAvailable", c.PlayAgainAvailable},
      {"ParseError", c.ParseError}, {"SameDataObject", c.SameDataObject},
      // card game
      {"IsSwitchDirection", c.IsSwitchDirection}, {"IsSkipTurn", c.IsSkipTurn},
      {"IsSwitchColorActivated", c.IsSwitchColorActivated}, {"IsSuperMavoActivated", c.IsSuperMavoActivated},
      {"IsLastCardForPreviousPlayer", c.IsLastCardForPreviousPlayer}, {"IsTwoPlusActivated", c.IsTwoPlusActivated},
      {"IsTwoCardsTaken", c.IsTwoCardsTaken}, {"IsKingActivated", c.IsKingActivated},
      {"GotValidCardsToPlay", c.GotValidCardsToPlay}, {"CardWasTakenFromStack", c.CardWasTakenFromStack},
      {"ColorChangerWaitingForSelection", c.ColorChangerWaitingForSelection},
      {"ShouldRunCardPlacedAnimation", c.ShouldRunCardPlacedAnimation}, {"CardWasAddedThisTurn", c.CardWasAddedThisTurn},
      {"EndTurnButtonShoudAppear", c.EndTurnButtonShoudAppear}, {"IsNewHighScore", c.IsNewHighScore},
  };
  // A space goes in front of a name only once something has been written, so no set flags give an
  // empty string and two give "A B" with nothing trailing.
  std::string out;
  for (const auto& [name, set] : flags)
    if (set) out += (out.empty() ? "" : " ") + std::string(name);
  return out;
}

// Takes over the entry fee for a client that is listed in at least one competition; the cases pass
// it in only when they ask for it.
class OverridingCompetition : public BaseCompetitionMaster {
public:
  bool IsCompetitionOverrideRegularCharge(const BaseGameData&, const Listing& listing) override {
    // A listing that is absent and one that is present but empty both leave the regular charge in
    // place.
    return listing && !listing->empty();
  }
  bool GameStarted(const BaseGameData&, const std::string&, const Listing&) override { return true; }
  bool GameEnded(const BaseGameData&, const std::string&, const Listing&) override { return true; }
  bool DisableAIAdditionTime(const Listing&) override { return false; }
};

// Visual seat = 10 + logical seat, so the test sees that the converter was asked about the right seat.
class MarkingSeatConverter : public ISeatNumberConverter {
public:
  std::int32_t LogicSeatToVisualSeat(const BaseGameData&, std::int32_t, std::int32_t target) const override {
    return 10 + target;
  }
};

// One comparison to run. The cases fill it by position, so a new member belongs at the end, with a
// default, or the trailing values of existing cases shift to the wrong field.
struct PairCase {
  // Shown when a case fails; the card test also searches it for words that turn its expectation
  // round.
  const char* name;
  // Builds previous and received; received may be the same object (the first state).
  std::function<void(std::shared_ptr<MavoGameData>& previous, std::shared_ptr<MavoGameData>& received)> build;
  // The generic test matches this as the complete output, while the card test treats it as a list
  // of words to look up one by one.
  std::string expected;  // SetFlags after the comparison
  // An input to the comparer. It has to be given explicitly even when build makes both pointers
  // the same object.
  bool noPrevious = false;
  // Marks the received state as the device's own copy rather than one from the host.
  bool local = false;
  // Handed over in the context; together with the move counters it decides whether a state is an
  // echo of the player's own move.
  bool moveEnded = false;
  // False gives the comparer a null competition, so the regular fee applies.
  bool competition = false;
  int storedHighScore = 0;
};

// "me" sits on seat 0 in both tables, which is why IAmLowestSeat is expected in each generic case
// whose received state still contains "me".
const std::vector<SeatSpec> kTwo = {{"me", 0, 3}, {"op", 1, 5}};
const std::vector<SeatSpec> kThree = {{"me", 0, 3}, {"op", 1, 5}, {"ai", 2, 2, ClientState::ActiveAI}};

// turn is the turn number and seat the one to move: seat 0 makes it my turn, seat 1 the
// opponent's.
std::shared_ptr<MavoGameData> Ongoing(const std::vector<SeatSpec>& seats, int turn, int seat) {
  return MakeTable(GameState::Ongoing, seats, turn, seat);
}

// A mid-game table: me holds 5 B and 7 G, the opponent 3 R, the board shows 9 B.
std::shared_ptr<MavoGameData> MidGame(int turn, int seat) {
  auto table = Ongoing(kTwo, turn, seat);
  GiveCard(*table, "me", "5 B");
  GiveCard(*table, "me", "7 G");
  GiveCard(*table, "op", "3 R");
  PlaceOnBoard(*table, "9 B");
  // Cases that lay a card of another colour set CurrentColor themselves after placing it, as the
  // one with 8 R does.
  table->CurrentColor = 0;
  // The case about ending the turn after a Plus has to switch this off.
  table->MustPlayCard = true;
  return table;
}

class ComparerTest : public ::testing::Test {
protected:
  // Every test gets a new fixture, and the factory test relies on no comparer being registered in
  // it at the start.
  game_test::Registries registries;

  // Runs the generic pass and then the card pass on one comparer, so the returned names cover
  // both. Errors and skipped seats are left in the fixture, where the next Run overwrites them;
  // check them before calling it again.
  std::string Run(const PairCase& c) {
    std::shared_ptr<MavoGameData> previous, received;
    c.build(previous, received);
    previous->FinalizeAction();  // the cases change seats after placing cards
    // Both pointers may hold one object, which must not be finalized twice.
    if (received != previous) received->FinalizeAction();
    MavoGameDataComparer comparer;
    // Reset has to come before the two assignments below: they are inputs to the comparison, and
    // clearing flags afterwards would lose them. They also show up in the returned names when set.
    comparer.Reset();
    comparer.NoPreviousGameDataExists = c.noPrevious;
    comparer.IsLocalyInitiatedMove = c.local;
    OverridingCompetition competition;
    // The context keeps a pointer to the local competition object, so that object is built first
    // and outlives both comparisons.
    BaseGameDataComparer::Context context{"me", c.moveEnded, c.competition ? &competition : nullptr};
    comparer.CompareGameDatas(*previous, *received, context);
    MarkingSeatConverter converter;
    MavoGameDataManipulator rules;
    MavoGameDataComparer::MavoContext mavo{&rules, &converter, c.storedHighScore, 4};
    // Comes second on the same comparer, so the results of the generic pass are already in place.
    comparer.CompareMavoGameDatas(*previous, *received, context, mavo);
    // Copied out because the comparer goes away when Run returns.
    lastErrors = comparer.Errors;
    lastSkipped = {comparer.SkippedTurnLogicSeat, comparer.SkippedTurnVisualSeat};
    return SetFlags(comparer);
  }

  std::vector<std::string> lastErrors;
  // Logical seat first, then the visual seat the converter gave for it.
  std::pair<int, int> lastSkipped;
};

// Whole strings are compared, so a flag that is set without being listed fails a case just as a
// missing one does.
TEST_F(ComparerTest, GenericFlagsForStatePairs) {
  const std::vector<PairCase> cases = {
      {"first state after joining the waiting room",
       [](auto& p, auto& r) { p = r = MakeTable(GameState::WaitingForPlayer, kTwo, -1, 0); },
       "MyClientExists IAmMaster IAmLowestSeat NoPreviousGameDataExists IsMyTurn GameBoardShouldBeReset "
       "WaitingForPlayersScreenShouldAppear PlayerShouldBeCharged SameDataObject",
       /*noPrevious=*/true},
      {"play begins after the waiting room",
       [](auto& p, auto& r) {
         // The turn goes from -1 to 0, which counts as an update, and seat 1 moves first, so
         // IsMyTurn is not expected.
         p = MakeTable(GameState::WaitingForPlayer, kTwo, -1, 0);
         r = Ongoing(kTwo, 0, 1);
       },
       "GameStateChanged MyClientExists TurnNumberUpdated IAmMaster IAmLowestSeat IsFirstDataOfGameplay "
       "PlayerShouldBeCharged"},
      {"next round after a round break",
       [](auto& p, auto& r) {
         // Play resuming after a round break counts as the first data of gameplay, just as leaving
         // the waiting room does.
         p = MakeTable(GameState::EndOfRound, kTwo, 9, 1);
         r = Ongoing(kTwo, 10, 1);
       },
       "GameStateChanged MyClientExists TurnNumberUpdated IAmMaster IAmLowestSeat IsFirstDataOfGameplay "
       "PlayerShouldBeCharged"},
      {"play again passes through the wait: Ended to Ongoing is no start",
       [](auto& p, auto& r) {
         // Same turns and seats as the case above; only the previous state differs, and that alone
         // removes IsFirstDataOfGameplay.
         p = MakeTable(GameState::Ended, kTwo, 9, 1);
         r = Ongoing(kTwo, 10, 1);
       },
       "GameStateChanged MyClientExists TurnNumberUpdated IAmMaster IAmLowestSeat PlayerShouldBeCharged"},
      {"an opponent's move",
       [](auto& p, auto& r) {
         p = Ongoing(kTwo, 4, 1);
         r = Ongoing(kTwo, 5, 0);
         // The higher move counter accounts for MoveNumberUpdated; the turn going from 4 to 5 and
         // the seat from 1 to 0 account for TurnNumberUpdated and IsMyTurn.
         Client(*r, "op").CurrentMoveNum = 6;
       },
       "MyClientExists TurnNumberUpdated MoveNumberUpdated IAmMaster IAmLowestSeat IsMyTurn PlayerShouldBeCharged"},
      {"one player fewer",
       [](auto& p, auto& r) {
         // Turn and seat stay the same, yet losing the third client is expected to show as a move
         // update as well as a change of players.
         p = Ongoing(kThree, 4, 1);
         r = Ongoing(kTwo, 4, 1);
       },
       "MyClientExists MoveNumberUpdated PlayerDataUpdated IAmMaster IAmLowestSeat PlayerShouldBeCharged"},
      {"the game ends while I watch",
       [](auto& p, auto& r) {
         // Only the state changes between the two, so the reward comes from the step into Ended.
         p = Ongoing(kThree, 8, 1);
         r = MakeTable(GameState::Ended, kThree, 8, 1);
       },
       "GameStateChanged MyClientExists IAmMaster IAmLowestSeat GameOverScreenShouldAppear PlayerShouldBeCharged "
       "PlayerShouldBeRewarded PlayAgainAvailable"},
      {"the same final state again",
       [](auto& p, auto& r) {
         // Two separate objects with equal content: SameDataObject stays off, and since the
         // previous state was already Ended the reward is not due again.
         p = MakeTable(GameState::Ended, kThree, 8, 1);
         r = MakeTable(GameState::Ended, kThree, 8, 1);
       },
       "MyClientExists IAmMaster IAmLowestSeat GameOverScreenShouldAppear PlayerShouldBeCharged "
       "IsGameEndedOnBothGameDatas PlayAgainAvailable"},
      {"kicked to a computer seat when the game ends: no reward",
       [](auto& p, auto& r) {
         p = Ongoing({{"me", 0, 3, ClientState::ActiveAI}, {"op", 1}}, 8, 1);
         r = MakeTable(GameState::Ended, {{"me", 0, 3, ClientState::ActiveAI}, {"op", 1}}, 8, 1);
       },
       "GameStateChanged MyClientExists IAmMaster IAmLowestSeat GameOverScreenShouldAppear PlayerShouldBeCharged "
       "PlayAgainAvailable"},
      {"re-entry into a finished game: the reward is due once",
       [](auto& p, auto& r) { p = r = MakeTable(GameState::Ended, kTwo, 8, 1); },
       "MyClientExists IAmMaster IAmLowestSeat NoPreviousGameDataExists GameOverScreenShouldAppear "
       "PlayerShouldBeCharged PlayerShouldBeRewarded IsGameEndedOnBothGameDatas PlayAgainAvailable SameDataObject",
       /*noPrevious=*/true},
      {"my own copy that ends the game: no reward from a local copy",
       [](auto& p, auto& r) {
         // The step into Ended would otherwise earn a reward; the local flag holds it back. Seat 0
         // makes it my turn.
         p = Ongoing(kTwo, 8, 0);
         r = MakeTable(GameState::Ended, kTwo, 8, 0);
       },
       "GameStateChanged MyClientExists IAmMaster IAmLowestSeat IsMyTurn GameOverScreenShouldAppear "
       "PlayerShouldBeCharged IsLocalyInitiatedMove PlayAgainAvailable",
       false, /*local=*/true},
      {"disqualified during play: game-over screen and reward",
       [](auto& p, auto& r) {
         p = Ongoing(kThree, 8, 1);
         r = Ongoing(kThree, 8, 1);
         // Both states are Ongoing, so GameStateChanged is absent and this flag alone brings up
         // the game-over screen and the reward. Play again is not offered.
         Client(*r, "me").Disqualified = true;
       },
       "MyClientExists IAmMaster IAmLowestSeat GameOverScreenShouldAppear PlayerShouldBeCharged PlayerShouldBeRewarded"},
      {"end of round, not disqualified",
       [](auto& p, auto& r) {
         p = Ongoing(kTwo, 8, 1);
         // A round break shows the round-over screen in place of the game-over one, with neither a
         // reward nor an offer to play again.
         r = MakeTable(GameState::EndOfRound, kTwo, 8, 1);
       },
       "GameStateChanged MyClientExists IAmMaster IAmLowestSeat RoundOverScreenShouldAppear PlayerShouldBeCharged"},
      {"play-again wait, I asked",
       [](auto& p, auto& r) {
         p = MakeTable(GameState::Ended, kTwo, 8, 1);
         // The last value on my seat is my request to play again. It brings the waiting screen and
         // a board reset, although the opponent has not asked.
         r = MakeTable(GameState::WaitingForReturningPlayers, {{"me", 0, 3, ClientState::ActiveHuman, false, true}, {"op", 1, 5}},
                       8, 1);
       },
       "GameStateChanged MyClientExists IAmMaster IAmLowestSeat GameBoardShouldBeReset "
       "WaitingForPlayersScreenShouldAppear PlayerShouldBeCharged PlayAgainAvailable"},
      {"play-again wait, I did not ask",
       [](auto& p, auto& r) {
         p = MakeTable(GameState::Ended, kTwo, 8, 1);
         // The same step without my request: the game-over screen stays, the board is not reset
         // and PlayAgainAvailable is off.
         r = MakeTable(GameState::WaitingForReturningPlayers, kTwo, 8, 1);
       },
       "GameStateChanged MyClientExists IAmMaster IAmLowestSeat GameOverScreenShouldAppear PlayerShouldBeCharged"},
      {"a competition replaces the entry fee",
       [](auto& p, auto& r) {
         p = MakeTable(GameState::WaitingForPlayer, kTwo, -1, 0);
         r = Ongoing(kTwo, 0, 1);
         // The tables match "play begins after the waiting room". This listing together with the
         // competition in the context removes PlayerShouldBeCharged; either one alone would leave
         // the fee.
         Client(*r, "me").CompetitionListing = std::vector<std::string>{"MavoHighScore"};
       },
       "GameStateChanged MyClientExists TurnNumberUpdated IAmMaster IAmLowestSeat IsFirstDataOfGameplay",
       false, false, false, /*competition=*/true},
      {"a new host, paused",
       [](auto& p, auto& r) {
         p = Ongoing(kTwo, 4, 1);
         r = Ongoing(kTwo, 4, 1);
         // Being host and having the lowest seat are separate: IAmMaster drops out while
         // IAmLowestSeat remains.
         r->MasterID = "op";
         r->IsPaused = true;
       },
       "MyClientExists PauseStatusUpdated IAmLowestSeat MasterIDUpdated PlayerShouldBeCharged"},
      {"I am not in the state",
       [](auto& p, auto& r) {
         p = Ongoing(kTwo, 4, 1);
         // Without my client the flags about me are all off, including the charge, but changes to
         // the table are still reported.
         r = Ongoing({{"op", 1, 5}}, 4, 1);
       },
       "MoveNumberUpdated PlayerDataUpdated MasterIDUpdated"},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c), c.expected);
  }
}

TEST_F(ComparerTest, EchoOfAnOwnMoveFollowsTheMoveCounters) {
  // My local copy counts my move: 4 moves. The host's state that has not counted it (3) or counts exactly it
  // (4) is an echo; one that goes beyond (5), a state after the flag was cleared, or a local copy is not.
  struct EchoCase {
    // My move counter in the received state; the previous state holds 4 in each case.
    int hostMoves;
    bool moveEnded;
    bool local;
    bool echo;
  };
  // The first three rows vary the counter around 4; the last two keep it at 3, which would be an
  // echo, and change one of the other conditions.
  const EchoCase cases[] = {{3, true, false, true},  {4, true, false, true},   {5, true, false, false},
                            {3, false, false, false}, {3, true, true, false}};
  for (const EchoCase& e : cases) {
    SCOPED_TRACE(testing::Message() << "host moves " << e.hostMoves << " flag " << e.moveEnded << " local " << e.local);
    // Capturing by reference is fine here because Run calls the builder before it returns. The
    // empty expected string is unused; the check below looks at one flag only.
    const std::string flags = Run({"echo",
                                   [&](auto& p, auto& r) {
                                     p = Ongoing(kTwo, 4, 0);
                                     Client(*p, "me").CurrentMoveNum = 4;
                                     r = Ongoing(kTwo, 4, 0);
                                     Client(*r, "me").CurrentMoveNum = e.hostMoves;
                                   },
                                   "", false, e.local, e.moveEnded});
    EXPECT_EQ(flags.find("IsEchoUpdateForLocalyInitiatedMove") != std::string::npos, e.echo) << flags;
  }
}

// A contradictory pair must still be compared to the end, with the problem noted in Errors.
TEST_F(ComparerTest, InconsistentPairsAreReportedNotRefused) {
  EXPECT_NE(Run({"turn number went down",
                 [](auto& p, auto& r) {
                   p = Ongoing(kTwo, 6, 1);
                   r = Ongoing(kTwo, 5, 1);
                 },
                 ""})
                .find("ParseError"),
            std::string::npos);
  // The whole list is compared, so the drop from turn 6 to 5 must give exactly one error.
  EXPECT_EQ(lastErrors, std::vector<std::string>{"turn num decreased"});

  Run({"same turn, another player on the seat that was moving",
       [](auto& p, auto& r) {
         p = Ongoing(kTwo, 6, 1);
         // Turn 6 and seat 1 are unchanged, but seat 1 now belongs to "newcomer" instead of "op",
         // so the player to move changed without a new turn.
         r = Ongoing({{"me", 0, 3}, {"newcomer", 1}}, 6, 1);
       },
       ""});
  EXPECT_EQ(lastErrors, std::vector<std::string>{"turn number not updated, but current player is"});

  // Seats that point nowhere and an empty client list are odd peer data, not a reason to fail.
  EXPECT_NO_THROW(Run({"empty tables",
                       [](auto& p, auto& r) {
                         // With no clients at all, seats 3 and 9 match nobody, so each lookup of a
                         // player has to cope with finding none.
                         p = Ongoing({}, 6, 3);
                         r = Ongoing({}, 7, 9);
                       },
                       ""}));
}

// Each case names only the flags it is about; others may be set as well and are printed when a
// check fails.
TEST_F(ComparerTest, CardGameFlagsForStatePairs) {
  const std::vector<PairCase> cases = {
      {"first state after the deal: the stack was the full deck",
       [](auto& p, auto& r) {
         // The previous table has no dealt cards, so its stack differs from the dealt one. With
         // noPrevious set, that difference must not be taken for a draw.
         p = Ongoing(kTwo, -1, 0);
         r = MidGame(0, 0);
       },
       "CardWasTakenFromStack",  // filtered below: must be absent
       true},
      {"an opponent plays a Stop: I am skipped",
       [](auto& p, auto& r) {
         p = MidGame(4, 1);
         // Starting from a copy keeps all else equal, so the flags can come only from the changes
         // made below.
         r = Copy(*p);
         PlaceOnBoard(*r, "Stop B");
         r->CurrentTurnNum = 5;
         // The seat equals the previous one although the turn went from 4 to 5, as happens with
         // two players when one is skipped.
         r->CurrentSeat = 1;  // skipped me, back to the opponent
         // The card was laid in turn 4, before the counter moved on to 5.
         r->LastCardPlacedTurn = 4;
       },
       "IsSkipTurn"},
      {"an opponent takes two under a 2+",
       [](auto& p, auto& r) {
         p = MidGame(4, 1);
         // Placed before the copy, so the 2+ is on both boards and the two drawn cards are the
         // only card change.
         PlaceOnBoard(*p, "TwoPlus B");
         r = Copy(*p);
         DrawCards(*r, "op", 2);
         r->CurrentTurnNum = 5;
         r->CurrentSeat = 0;
       },
       "IsTwoCardsTaken CardWasTakenFromStack"},
      {"an opponent takes one card: not flagged as two",
       [](auto& p, auto& r) {
         p = MidGame(4, 1);
         PlaceOnBoard(*p, "TwoPlus B");
         r = Copy(*p);
         DrawCards(*r, "op", 1);
         r->CurrentTurnNum = 5;
         r->CurrentSeat = 0;
       },
       "CardWasTakenFromStack"},
      {"my turn, none of my cards fits",
       [](auto& p, auto& r) {
         p = MidGame(4, 1);
         r = Copy(*p);
         PlaceOnBoard(*r, "8 R");
         r->CurrentColor = 2;
         r->CurrentTurnNum = 5;
         r->CurrentSeat = 0;
       },
       "ShouldRunCardPlacedAnimation"},
      {"my turn, a card fits",
       [](auto& p, auto& r) {
         p = MidGame(4, 1);
         r = Copy(*p);
         // My 5 B matches the colour of 4 B, while 7 G matches neither colour nor number; one
         // fitting card is enough for GotValidCardsToPlay.
         PlaceOnBoard(*r, "4 B");
         r->CurrentTurnNum = 5;
         r->CurrentSeat = 0;
       },
       "GotValidCardsToPlay ShouldRunCardPlacedAnimation"},
      {"after my Plus I may end the turn",
       [](auto& p, auto& r) {
         p = MidGame(4, 0);
         r = Copy(*p);
         PlaceOnBoard(*r, "Plus B");
         r->CardAdditionAvalible = true;
         r->MustPlayCard = false;
       },
       "ShouldRunCardPlacedAnimation EndTurnButtonShoudAppear"},
      {"an opponent lays a King",
       [](auto& p, auto& r) {
         p = MidGame(4, 1);
         r = Copy(*p);
         PlaceOnBoard(*r, "King");
         r->CurrentColor = -1;
       },
       "ShouldRunCardPlacedAnimation IsKingActivated"},
      {"a SwitchDirection that ends the round changes nothing any more",
       [](auto& p, auto& r) {
         p = MidGame(4, 1);
         r = Copy(*p);
         PlaceOnBoard(*r, "SwitchDirection B");
         // The end of the round is what has to suppress IsSwitchDirection here, even though the
         // card was laid in the turn just finished.
         r->State = GameState::EndOfRound;
         r->CurrentTurnNum = 5;
         r->LastCardPlacedTurn = 4;
       },
       "IsSwitchDirection"},  // must be absent
      {"a tournament total above the stored best",
       [](auto& p, auto& r) {
         p = MidGame(4, 1);
         p->RoundLimit = 3;
         r = Copy(*p);
         // The rounds add up to 110, above the stored 100, while neither 60 nor 50 beats it alone,
         // so the total must be what is compared.
         Client(*r, "me").ScoreSheet = {60, 50};
       },
       "IsNewHighScore", false, false, false, false, /*storedHighScore=*/100},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string flags = Run(c);
    // Two cases are told apart by words in their names, and for them each listed flag must be
    // missing. Renaming such a case without keeping those words turns its check into the opposite.
    const bool mustBeAbsent = std::string(c.name).find("full deck") != std::string::npos ||
                              std::string(c.name).find("nothing any more") != std::string::npos;
    std::istringstream wanted(c.expected);
    // Splits the expected string at spaces and checks each word separately, so the order of the
    // words does not matter here.
    for (std::string flag; wanted >> flag;)
      EXPECT_EQ(flags.find(flag) != std::string::npos, !mustBeAbsent) << flag << " in: " << flags;
  }
}

TEST_F(ComparerTest, SkippedSeatSkipsInactivePlayersInTheTurnDirection) {
  // Four seats; the opponent at seat 1 plays a Stop counter-clockwise: seat 0 is Inactive, so seat 3 is skipped.
  const std::vector<SeatSpec> four = {
      {"me", 2, 0}, {"gone", 0, 0, ClientState::Inactive}, {"op", 1, 0}, {"ai", 3, 0, ClientState::ActiveAI}};
  Run({"stop",
       [&](auto& p, auto& r) {
         p = Ongoing(four, 4, 1);
         GiveCard(*p, "me", "5 B");
         PlaceOnBoard(*p, "9 B");
         // Set before the copy so that both states turn the same way. From seat 1 the count goes
         // to 0, which is passed over, wraps round to 3, which loses its turn, and ends at 2.
         p->TurnOrder = BaseGameData::TurnOrderType::CCW;
         r = Copy(*p);
         PlaceOnBoard(*r, "Stop B");
         r->CurrentTurnNum = 5;
         r->CurrentSeat = 2;
         r->LastCardPlacedTurn = 4;
       },
       ""});
  // The visual seat is 13 because the converter adds 10 to logical seat 3; asking it about seat 0
  // would have given 10.
  EXPECT_EQ(lastSkipped, (std::pair<int, int>{3, 13}));
}

TEST_F(ComparerTest, ResetKeepsOnlyTheTurnAndTheObjectIdentity) {
  MavoGameDataComparer comparer;
  // Sets the two flags that must survive along with one generic and one card-game flag that must
  // not.
  comparer.IsMyTurn = comparer.SameDataObject = comparer.GameStateChanged = comparer.IsSkipTurn = true;
  comparer.SkippedTurnLogicSeat = 2;
  comparer.Errors = {"x"};
  comparer.Reset();
  EXPECT_TRUE(comparer.IsMyTurn);
  EXPECT_TRUE(comparer.SameDataObject);
  EXPECT_FALSE(comparer.GameStateChanged);
  EXPECT_FALSE(comparer.IsSkipTurn);
  // Seats count from 0, so -1 stands for no skipped seat.
  EXPECT_EQ(comparer.SkippedTurnLogicSeat, -1);
  EXPECT_TRUE(comparer.Errors.empty());
}

TEST_F(ComparerTest, ToStringPrintsTwentyFiveLabelledFlags) {
  BaseGameDataComparer comparer;
  // All three are left out of the text, which is what lets the last check demand that "True"
  // appears nowhere.
  comparer.IsMyTurn = comparer.PlayerShouldBeCharged = comparer.SameDataObject = true;  // not printed
  const std::string text = comparer.ToString();
  // Searching backwards from position 0 can match only at the start, so this checks the opening
  // lines and their order.
  EXPECT_EQ(text.rfind("GameStateChanged: False\nMyClientExists: False\n", 0), 0u);
  // The label is matched as printed, and its spelling is not that of the field PlayAgainAvailable.
  EXPECT_NE(text.find("\nPlayAgainAvalible: False\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - std::string("IsGameEndedOnBothGameDatas: False").size()),
            "IsGameEndedOnBothGameDatas: False");
  // 25 lines joined by 24 line breaks, with none after the last one.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 24);
  EXPECT_EQ(text.find("True"), std::string::npos);
}

TEST_F(ComparerTest, TheFactoryMakesTheCardGameComparerOnceRegistered) {
  // An empty factory answers with null, so a caller has to register a comparer before asking for
  // one.
  EXPECT_EQ(registries.Factory.CreateGameComparer(), nullptr);
  MavoGameDataComparer::RegisterWith(registries.Factory);
  // The cast shows that the object made is the card-game type and not merely some generic
  // comparer.
  EXPECT_NE(std::dynamic_pointer_cast<MavoGameDataComparer>(registries.Factory.CreateGameComparer()), nullptr);
}

}  // namespace
