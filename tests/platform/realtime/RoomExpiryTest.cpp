// Empty rooms and their time-to-live in the room core itself: which rooms Tick destroys and
// when, as rooms empty, revive, empty again and are replaced under the same name. RoomCount()
// sees rooms that are expired but not yet destroyed, which lookups hide.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/realtime/RoomCore.h"

namespace platform::realtime {
namespace {

// Deliveries and closes are dropped, since the tests judge the core by its room state and not by
// what it sends.
class SilentPeer : public RoomPeer {
public:
  void Deliver(const std::shared_ptr<const ServerMessage>&) override {}
  void Close(DisconnectCause, const std::string&) override {}
  std::int64_t LastHeardMs() const override { return 0; }
};

class RoomExpiry : public ::testing::Test {
protected:
  // The clock lambda reads the fixture's now on every call, so assigning now moves the core's time
  // without any waiting.
  RoomExpiry() : core(CoreSettings{}, [this] { return now; }) {}

  ConnectionId Connect(const std::string& user) {
    ClientMessage hello;
    hello.op = ClientOp::Hello;
    hello.userId = user;
    return core.Add(std::make_shared<SilentPeer>(), hello);
  }
  void Create(ConnectionId id, const std::string& room, std::int64_t ttlMs) {
    ClientMessage create;
    create.op = ClientOp::CreateRoom;
    create.room = room;
    create.options.EmptyRoomTtlMs = ttlMs;
    core.Handle(id, create);
  }
  void Join(ConnectionId id, const std::string& room) {
    ClientMessage join;
    join.op = ClientOp::JoinRoom;
    join.room = room;
    core.Handle(id, join);
  }
  void Leave(ConnectionId id) {
    ClientMessage leave;
    leave.op = ClientOp::LeaveRoom;
    core.Handle(id, leave);
  }
  // Takes an absolute time. The argument is evaluated before now is assigned, so TickAt(now + 600)
  // means 600 ms after the current moment.
  void TickAt(std::int64_t ms) {
    now = ms;
    core.Tick();
  }

  // Declared before core because members initialise in declaration order: the clock must hold a
  // value before the core can ask for it.
  std::int64_t now = 1'000'000;
  RoomCore core;
};

// The clock stands still during setup, so every deadline is start plus its own time-to-live. The
// lifetimes are deliberately not in creation order: at 1000 both r1 and r3 go, r2 is gone by 2500,
// and r0 goes at 3000. A deadline is inclusive: 999 ms keeps a 1000 ms room, 1000 ms destroys it.
TEST_F(RoomExpiry, TickDestroysEachEmptyRoomWhenItsOwnTimeToLiveEnds) {
  const std::vector<std::int64_t> ttls = {3000, 1000, 2000, 1000};
  const std::int64_t start = now;
  for (std::size_t i = 0; i < ttls.size(); ++i) {
    ConnectionId id = Connect("u" + std::to_string(i));
    Create(id, "r" + std::to_string(i), ttls[i]);
    Leave(id);
  }
  struct Step {
    std::int64_t afterMs;
    std::size_t rooms;
  };
  for (Step step : {Step{999, 4}, Step{1000, 2}, Step{1999, 2}, Step{2500, 1}, Step{3000, 0}, Step{9000, 0}}) {
    TickAt(start + step.afterMs);
    EXPECT_EQ(core.RoomCount(), step.rooms) << step.afterMs << " ms after the rooms emptied";
  }
}

TEST_F(RoomExpiry, ARevivedRoomLivesOnAndWhenEmptiedAgainExpiresFromThen) {
  ConnectionId host = Connect("host");
  ConnectionId guest = Connect("guest");
  Create(host, "table", 1000);
  Leave(host);
  TickAt(now + 600);
  // Joins 600 ms into the 1000 ms lifetime, while the room can still be revived.
  Join(guest, "table");
  TickAt(now + 5000);  // long after its first expiry: it has a member
  ASSERT_EQ(core.RoomCount(), 1u);
  Leave(guest);
  // The new countdown starts here, so the room lasts another full 1000 ms, whatever part of the
  // first lifetime was used.
  const std::int64_t emptied = now;
  TickAt(emptied + 999);
  EXPECT_EQ(core.RoomCount(), 1u);
  TickAt(emptied + 1000);
  EXPECT_EQ(core.RoomCount(), 0u);
}

TEST_F(RoomExpiry, ANameTakenOverAfterExpiryIsANewRoomThatTheOldDeadlineLeavesAlone) {
  ConnectionId first = Connect("first");
  ConnectionId second = Connect("second");
  Create(first, "table", 1000);
  Leave(first);
  now += 1500;  // expired, not yet ticked: the create replaces it
  Create(second, "table", 1000);
  ASSERT_EQ(core.RoomCount(), 1u);
  // This is 1510 ms after the first room emptied, past its 1000 ms deadline. A deadline matched by
  // name alone would destroy the new room with its member.
  TickAt(now + 10);
  ASSERT_TRUE(core.FindRoom("table"));
  EXPECT_EQ(core.FindRoom("table")->members.size(), 1u);
  Leave(second);
  TickAt(now + 1000);
  EXPECT_EQ(core.RoomCount(), 0u);
}

TEST_F(RoomExpiry, AConnectionGoingAwayEmptiesItsRoomLikeALeave) {
  ConnectionId a = Connect("a");
  ConnectionId b = Connect("b");
  Create(a, "table", 2000);
  Join(b, "table");
  core.Remove(a);
  // Far beyond the 2000 ms lifetime, yet no countdown runs while b remains.
  TickAt(now + 5000);
  EXPECT_EQ(core.RoomCount(), 1u) << "b is still in it";
  core.Remove(b);
  const std::int64_t emptied = now;
  TickAt(emptied + 1999);
  EXPECT_EQ(core.RoomCount(), 1u);
  TickAt(emptied + 2000);
  EXPECT_EQ(core.RoomCount(), 0u);
}

}  // namespace
}  // namespace platform::realtime
