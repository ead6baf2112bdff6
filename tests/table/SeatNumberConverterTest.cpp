/*
 * Checks the mapping between logical seats, which the game state uses, and the four on-screen
 * seats, where the local player is at 0. Table builds a state from a list of seats and Screen
 * reads a whole table back as four characters, so one string covers the direction from screen to
 * client. The LogicCase rows test the opposite direction, through both the sorting form and the
 * session's read-only form.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/MavoGameClient.h"
#include "game/MavoGameData.h"
#include "table/SeatNumberConverter.h"

namespace {

// A state with clients at the given seats, listed in the given order; ids are "s<seat>".
std::unique_ptr<MavoGameData> Table(const std::vector<int>& seats, int targetPlayers) {
  auto state = std::make_unique<MavoGameData>();
  // Kept apart from the number of seats given, because the mapping from logical to on-screen seats
  // chooses its row by this count.
  state->TargetPlayersNum = targetPlayers;
  for (int seat : seats) {
    auto client = std::make_unique<MavoGameClient>();
    client->ID = "s" + std::to_string(seat);
    client->Seat = seat;
    state->Clients.push_back(std::move(client));
  }
  state->FinalizeAction();
  return state;
}

// The logical seat shown at each on-screen seat 0-3 ("-" for an empty one).
std::string Screen(const MavoGameData& state, int mySeat) {
  // The position in the string is the on-screen seat: "20-1" puts logical seat 2 at 0, seat 0 at
  // 1, nobody at 2 and seat 1 at 3.
  std::string out;
  for (int visual = 0; visual < 4; ++visual) {
    const BaseGameClient* client = SeatNumberConverter::VisualSeatNumToClient(&state, mySeat, visual);
    out += client ? std::to_string(client->Seat) : "-";
  }
  return out;
}

struct SeatCase {
  const char* name;
  std::vector<int> seats;  // occupied logical seats, in list order
  int mySeat;
  std::string screen;      // logical seats at on-screen seats 0..3
};

// Players follow in order of play, starting from the local one and wrapping around: seat 3 of four
// sees 3, 0, 1, 2. Two players use on-screen seats 0 and 2, three use 0, 1 and 3. Gaps in the
// logical seats do not show, since only the clients' order counts.
TEST(SeatNumberConverterTest, OnScreenSeatsShowTheClientsInOrderOfPlay) {
  const SeatCase cases[] = {
      {"two players, local at 1: the opponent opposite", {0, 1}, 1, "1-0-"},
      {"two players, local at 0", {0, 1}, 0, "0-1-"},
      {"three players, local at 2: top stays empty", {0, 1, 2}, 2, "20-1"},
      {"three players, local at 0", {2, 0, 1}, 0, "01-2"},
      {"four players, local at 3", {0, 1, 2, 3}, 3, "3012"},
      {"four players, local at 1", {3, 1, 0, 2}, 1, "1230"},
      {"an empty seat in the middle is skipped", {0, 1, 3}, 0, "01-3"},
      {"two players on seats 0 and 2", {0, 2}, 2, "2-0-"},
      {"one client uses the two-player row", {1}, 1, "1---"},
  };
  for (const SeatCase& c : cases) {
    auto state = Table(c.seats, static_cast<int>(c.seats.size()));
    EXPECT_EQ(Screen(*state, c.mySeat), c.screen) << c.name;
  }
}

// The values 4 and -1 are the first ones outside the on-screen range 0 to 3 at either end.
TEST(SeatNumberConverterTest, NoStateOrASeatOffTheScreenShowsNobody) {
  auto state = Table({0, 1, 2, 3}, 4);
  EXPECT_EQ(SeatNumberConverter::VisualSeatNumToClient(nullptr, 0, 1), nullptr);
  EXPECT_EQ(SeatNumberConverter::VisualSeatNumToClient(state.get(), 0, 4), nullptr);
  EXPECT_EQ(SeatNumberConverter::VisualSeatNumToClient(state.get(), 0, -1), nullptr);
}

struct LogicCase {
  const char* name;
  std::vector<int> seats;
  int target;  // TargetPlayersNum
  int player, other;
  int visual;
};

// The distance is counted in clients, not in seat numbers. With seats 0, 2 and 3 and the local
// player at 0, seat 3 is two clients on, and the three-player row puts that at 3. A target of 4
// with two seated uses the four-player row, so the neighbour is at 1 and not at 2.
TEST(SeatNumberConverterTest, LogicalSeatToOnScreenSeat) {
  const LogicCase cases[] = {
      {"two players, local at 1, the other at 0", {0, 1}, 2, 1, 0, 2},
      {"three players, local at 2, seat 1", {0, 1, 2}, 3, 2, 1, 3},
      {"three players, local at 2, seat 0", {0, 1, 2}, 3, 2, 0, 1},
      {"four players, local at 3, seat 2", {0, 1, 2, 3}, 4, 3, 2, 3},
      {"the local player himself", {0, 1, 2, 3}, 4, 2, 2, 0},
      {"an unknown seat counts as the first client", {1, 2, 3}, 3, 2, 0, 3},
      {"a gap: the clients' order, not the seat numbers", {0, 2, 3}, 3, 0, 3, 3},
      {"before the start the target count picks the row", {0, 1}, 4, 0, 1, 1},
      {"a target count below two uses the two-player row", {0, 1}, 0, 0, 1, 2},
  };
  for (const LogicCase& c : cases) {
    auto state = Table(c.seats, c.target);
    EXPECT_EQ(SeatNumberConverter::LogicSeatToVisualSeat(*state, c.player, c.other), c.visual) << c.name;
    // The session's read-only form agrees.
    EXPECT_EQ(SeatNumberConverter::Port().LogicSeatToVisualSeat(*state, c.player, c.other), c.visual) << c.name;
  }
}

// The read-only form has to run first: once the other form has sorted the list, its leaving the
// order alone could no longer be seen.
TEST(SeatNumberConverterTest, TheMappingSortsTheClientListBySeatAndTheSessionFormDoesNot) {
  auto state = Table({3, 0, 2, 1}, 4);
  SeatNumberConverter::Port().LogicSeatToVisualSeat(*state, 0, 1);
  EXPECT_EQ(state->Clients.front()->Seat, 3);
  SeatNumberConverter::LogicSeatToVisualSeat(*state, 0, 1);
  std::vector<int> order;
  for (const auto& client : state->Clients) order.push_back(client->Seat);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
  // The derived index still finds every client.
  EXPECT_EQ(state->ClientsBySeats.at(2)->ID, "s2");
}

// Applying a row twice must lead back to the start, which lets one table serve both directions. In
// the two-player row a distance of 1 goes to on-screen seat 2, and 2 goes back to 1.
TEST(SeatNumberConverterTest, EveryRowIsItsOwnInverse) {
  for (const auto& row : SeatNumberConverter::PhysicalToLogicLocation)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(row[static_cast<std::size_t>(row[static_cast<std::size_t>(k)])], k);
}

// Clients that find no place on the screen get 0, the same value as the local player's own seat,
// so a caller cannot tell them apart by the result. Seat 3 of the crowded table still maps
// normally.
TEST(SeatNumberConverterTest, AnEmptyTableOrMoreClientsThanSeatsDoNotBreakTheMapping) {
  auto empty = Table({}, 4);
  EXPECT_EQ(SeatNumberConverter::LogicSeatToVisualSeat(*empty, 0, 1), 0);
  auto crowded = Table({0, 1, 2, 3, 4, 5}, 4);
  EXPECT_EQ(SeatNumberConverter::LogicSeatToVisualSeat(*crowded, 0, 5), 0);
  EXPECT_EQ(SeatNumberConverter::LogicSeatToVisualSeat(*crowded, 0, 3), 3);
}

}  // namespace
