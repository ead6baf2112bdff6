// Forged and malformed room messages from other members: each is refused, logged, and changes neither
// the host's state nor the room.
#include "HostFixture.h"
#include "platform/base/Log.h"

namespace host_test {
namespace {

using GameState = BaseGameData::GameState;
using MoveType = BaseMovesData::MoveType;

class HostForged : public HostFixture {
protected:
  // Host (seat 0), alice (seat 1) and bob (seat 2) in an untimed game, at alice's turn.
  void SetUp() override {
    // Seats 0 to 2 are filled, which leaves seat 3 for the forged move to an empty seat. Without a
    // turn limit, no time-out can change the state while a case waits.
    OpenRoom({.targetPlayers = 3, .turnTimeIndex = 0, .seed = 21});
    alice = &JoinPeer("PL_alice", 1);
    bob = &JoinPeer("PL_bob", 2);
    // Ongoing alone is not enough: the wait lasts until the turn number is no longer negative.
    ASSERT_TRUE(RunUntil([&] { return Game().State == GameState::Ongoing && Game().CurrentTurnNum >= 0; }, 10));
    // Everyone plays legal moves until it is alice's turn.
    for (int guard = 0; guard < 20 && Game().CurrentSeat != 1; ++guard) {
      // Copied before the move is sent, because Game() is the live state and the wait below
      // compares it with these old values.
      const int seat = Game().CurrentSeat;
      const int turn = Game().CurrentTurnNum;
      const MavoMovesData move = LegalMoveFor(Game(), seat);
      // The host's move goes through its own room session, bob's through his client. Seat 1 needs
      // no branch, since the loop stops there.
      if (seat == 0) room->TransmitMoveToMaster(move);
      if (seat == 2) bob->SendMove(move);
      // A move need not end the turn. If seat and turn stay the same, the 2 s run out and a move
      // number above 0 shows that it was accepted; the next pass then sends that seat's next move.
      ASSERT_TRUE(RunUntil([&] { return Game().CurrentTurnNum != turn || Game().CurrentSeat != seat; }, 2) ||
                  Game().ClientBySeat(seat)->CurrentMoveNum > 0);
    }
    ASSERT_EQ(Game().CurrentSeat, 1);
    RunFor(0.5);  // the room catches up with the last publication
  }

  // A card or colour of -1 stands for none. The text comes from the real serialiser, so a wrong
  // value still arrives as well-formed JSON; broken text is written out in the cases themselves.
  static std::string MoveText(MoveType type, int seat, int card = -1, int color = -1) {
    MavoMovesData move;
    move.TypeOfMove = type;
    move.MoveMakingSeat = seat;
    move.TakeCardID = card;
    move.SelectedColor = color;
    return move.ToJsonText();
  }
  // With at(), a missing hand throws, where operator[] would add an empty one to the host's live
  // state.
  int AliceCard() const { return Game().CardsByPlayerID.at("PL_alice").front()->CardID; }

  Peer* alice = nullptr;
  Peer* bob = nullptr;
};

TEST_F(HostForged, EveryForgedOrMalformedMessageIsRefusedWithTheStateUnchanged) {
  struct Case {
    const char* name;
    std::function<void()> send;
  };
  // Read once for all cases: as each must leave the state unchanged, alice still holds this card,
  // and it is still her turn, in the last of them.
  const int aliceCard = AliceCard();
  const Case cases[] = {
      {"bob plays alice's seat", [&] { bob->Send("MakeMove", {MoveText(MoveType::PlayerAction, 1, aliceCard)}); }},
      {"bob moves out of his turn", [&] { bob->Send("MakeMove", {MoveText(MoveType::ConfirmMove, 2)}); }},
      {"a move for seat 9", [&] { alice->Send("MakeMove", {MoveText(MoveType::ConfirmMove, 9)}); }},
      {"a move for an empty seat", [&] { alice->Send("MakeMove", {MoveText(MoveType::ConfirmMove, 3)}); }},
      {"a move without a seat", [&] { alice->Send("MakeMove", {R"({"TypeOfMove":1})"}); }},
      {"a card and a colour at once", [&] { alice->Send("MakeMove", {MoveText(MoveType::PlayerAction, 1, aliceCard, 2)}); }},
      {"a card outside the deck", [&] { alice->Send("MakeMove", {MoveText(MoveType::PlayerAction, 1, 5000)}); }},
      {"a colour outside the table", [&] { alice->Send("MakeMove", {MoveText(MoveType::PlayerAction, 1, -1, 9)}); }},
      {"an unknown kind of move", [&] { alice->Send("MakeMove", {R"({"TypeOfMove":17,"MoveMakingSeat":1})"}); }},
      {"text that is no JSON", [&] { alice->Send("MakeMove", {std::string("{\"TypeOfMove\":")}); }},
      {"no argument", [&] { alice->Send("MakeMove", {}); }},
      {"a truth value for the move", [&] { alice->Send("MakeMove", {true}); }},
      {"an AI-kind move from a member", [&] { alice->Send("MakeMove", {MoveText(MoveType::AI, 1)}); }},
      {"StartTheGame during play", [&] { alice->Send("StartTheGame", {}); }},
      {"play again during play", [&] { alice->Send("PlayerWantsToPlayAgainInSameRoom", {std::string("PL_alice")}); }},
      {"play again for another player", [&] { alice->Send("PlayerWantsToPlayAgainInSameRoom", {std::string("PL_bob")}); }},
      {"play again for an unknown id", [&] { alice->Send("PlayerWantsToPlayAgainInSameRoom", {std::string("PL_ghost")}); }},
      {"leave for another player", [&] { alice->Send("PlayerActivelyLeft", {std::string("PL_bob"), true}); }},
      {"leave for the host", [&] { bob->Send("PlayerActivelyLeft", {std::string(kHostID), false}); }},
      {"state offered without a hand-over", [&] { bob->Send("ApplyGameDataFromClient", {std::string("%"), std::string("%")}); }},
  };
  for (const Case& c : cases) {
    // The snapshot covers the host's own state and the properties cover what it published, so a
    // change that reaches just one of them is caught too.
    const std::string before = Snapshot();
    const auto properties = RoomProperties();
    // Capturing starts right before the send, so lines from an earlier case cannot count for this
    // one.
    platform::LogCapture log;
    c.send();
    // 50 frames, time for the message to arrive and for a mistaken change to be published.
    RunFor(1);
    EXPECT_EQ(Snapshot(), before) << c.name;
    EXPECT_EQ(RoomProperties(), properties) << c.name;
    EXPECT_FALSE(log.Lines().empty()) << c.name << ": refused without a log line";
  }
  // The rightful move still goes through.
  const int turn = Game().CurrentTurnNum;
  // The counter-check: alice's messages do reach the host and can change the game, so the silence
  // above came from refusal.
  alice->Send("MakeMove", {MoveText(MoveType::ConfirmMove, 1)});
  ASSERT_TRUE(RunUntil([&] { return Game().CurrentTurnNum != turn; }, 2));
}

TEST_F(HostForged, ARefusedHumanMoveInTheOwnTurnOnlyResetsTheIdleCount) {
  // Set by hand to 1, so that the reset to 0 can be seen.
  Game().ClientBySeat(1)->InactiveTurns = 1;
  const auto properties = RoomProperties();
  // A card she does not hold: the rules refuse it.
  const int notHers = Game().CardsByPlayerID.at("PL_bob").front()->CardID;
  // Seat and turn are her own and just the card is wrong, so this move gets as far as the rules,
  // unlike one sent for another's seat.
  alice->SendMove([&] {
    MavoMovesData move;
    move.MoveMakingSeat = 1;
    move.TakeCardID = notHers;
    return move;
  }());
  RunFor(1);
  EXPECT_EQ(Game().ClientBySeat(1)->InactiveTurns, 0);
  EXPECT_EQ(Game().CurrentSeat, 1);
  EXPECT_EQ(RoomProperties(), properties);  // nothing published
}

TEST_F(HostForged, ALateMoveDoesNotCutAComputerTurnShort) {
  // bob leaves: a public game hands his seat to a computer player.
  bob->Send("PlayerActivelyLeft", {std::string("PL_bob"), false});
  ASSERT_TRUE(RunUntil([&] { return Game().ClientBySeat(2)->ActivityState == BaseGameClient::ClientState::ActiveAI; }, 2));
  // alice ends her turn; the next is the host's: end it too, so that the computer seat plays.
  for (int guard = 0; guard < 6 && Game().CurrentSeat != 2; ++guard) {
    const int seat = Game().CurrentSeat;
    const int turn = Game().CurrentTurnNum;
    const MavoMovesData move = LegalMoveFor(Game(), seat);
    if (seat == 0) room->TransmitMoveToMaster(move);
    if (seat == 1) alice->SendMove(move);
    // The result is ignored on purpose: a move that leaves the turn open uses up the 2 s, and the
    // next pass sends that seat's next move.
    RunUntil([&] { return Game().CurrentTurnNum != turn; }, 2);
  }
  ASSERT_EQ(Game().CurrentSeat, 2);
  // The late move has to arrive while the computer's turn is in progress, or the test would show
  // nothing.
  ASSERT_TRUE(RunUntil([&] { return host->ComputerTurnRunning(); }, 1));
  const int computerTurn = Game().CurrentTurnNum;
  // The seat keeps bob's ID after the hand-over, so the computer's cards are still found under it.
  const std::size_t computerHand = Game().CardsByPlayerID.at("PL_bob").size();
  // alice's move of her last turn arrives now.
  alice->Send("MakeMove", {MoveText(MoveType::PassMove, 1)});
  // Ten frames: enough for delivery, yet short, because a computer player that finished its turn
  // meanwhile would change the turn number and the hand.
  RunFor(0.2);
  EXPECT_EQ(Game().CurrentTurnNum, computerTurn);
  EXPECT_EQ(Game().CardsByPlayerID.at("PL_bob").size(), computerHand);  // no time-out take for the computer
  EXPECT_TRUE(host->ComputerTurnRunning());
}

TEST_F(HostForged, ALeaveRequestActsOnlyForItsSender) {
  // The counterpart to the refused case in which alice names bob: here sender and named player are
  // the same, and the request takes effect.
  bob->Send("PlayerActivelyLeft", {std::string("PL_bob"), true});
  ASSERT_TRUE(RunUntil([&] { return Game().ClientBySeat(2)->ActivityState == BaseGameClient::ClientState::ActiveAI; }, 2));
  EXPECT_TRUE(Game().ClientBySeat(2)->IsPendingToLeave);
  // The other human at the table keeps her seat.
  EXPECT_EQ(Game().ClientBySeat(1)->ActivityState, BaseGameClient::ClientState::ActiveHuman);
}

}  // namespace
}  // namespace host_test
