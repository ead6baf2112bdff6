// Two game programs, the backend service and the room service, each a process of its own: a private game
// set up on one device with the other invited, accepted there from the invitation popup and played to
// its end; an invitational game joined by its room code and played. The network and the services run on
// the real clock, so the limits here are generous and nothing is timed.
#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <memory>
#include <string>

#include "ChildProcess.h"
#include "CloudProcess.h"
#include "TestDeadline.h"
#include "platform/base/FileIO.h"
#include "support/TempDir.h"

namespace {

using realtime_test::ChildProcess;
using namespace std::chrono_literals;

struct Services {
  TestDeadline deadline;
  testing_support::TempDir dir{false};
  cloud_test::CloudProcess cloud{(dir.Path() / "cloud.db").string()};
  ChildProcess rooms;
  std::string roomsUrl;

  // emptyRoomTtlMs: how long the room service keeps a room nobody is in.
  explicit Services(const std::string& emptyRoomTtlMs = "600000")
      : rooms({MAVO_REALTIME_PROGRAM, "--port", "0", "--db", (dir.Path() / "rooms.db").string(), "--max-empty-room-ttl-ms",
               emptyRoomTtlMs}) {
    if (auto listening = rooms.WaitForLine("listening on 127.0.0.1:")) roomsUrl = "ws://127.0.0.1:" + std::to_string(std::stoi(*listening));
  }
  bool Running() const { return cloud.Running() && !roomsUrl.empty(); }

  std::unique_ptr<ChildProcess> Start(const std::string& device, const std::string& play) {
    std::filesystem::create_directories(dir.Path() / device);
    return std::make_unique<ChildProcess>(std::vector<std::string>{MAVO_PROGRAM, "--headless", "--play", play, "--realtime", roomsUrl,
                                                                   "--cloud", cloud.Url(), "--data-dir",
                                                                   (dir.Path() / device).string()});
  }
};

// Both programs sit in one room, play it to its end and come back to the menu.
void ExpectPlayedTogether(ChildProcess& first, ChildProcess& second, const TestDeadline& deadline) {
  auto both = [&] { return "first program:\n" + first.output + "\nsecond program:\n" + second.output; };
  auto firstRoom = first.WaitForLine("game started in ", deadline.Left(180s));
  ASSERT_TRUE(firstRoom) << both();
  auto secondRoom = second.WaitForLine("game started in ", deadline.Left(180s));
  ASSERT_TRUE(secondRoom) << both();
  EXPECT_EQ(firstRoom->substr(0, firstRoom->find(' ')), secondRoom->substr(0, secondRoom->find(' '))) << "both in one room";
  EXPECT_NE(firstRoom->find("with 2 players"), std::string::npos) << *firstRoom;
  for (ChildProcess* program : {&first, &second}) {
    ASSERT_TRUE(program->WaitForLine("game over", deadline.Left(600s))) << both();
    ASSERT_TRUE(program->WaitForLine("back in the main menu", deadline.Left(60s))) << both();
    EXPECT_EQ(program->Wait(deadline.Left(60s)), 0) << both();
  }
}

TEST(ProgramInvitations, APrivateGameInvitationIsAcceptedFromThePopupAndPlayed) {
  Services services;
  ASSERT_TRUE(services.Running()) << services.rooms.output;
  auto invited = services.Start("b", "invited");
  auto invitedID = invited->WaitForLine("player id ", services.deadline.Left(120s));
  ASSERT_TRUE(invitedID) << invited->output;
  auto inviter = services.Start("a", "invite:" + *invitedID);
  auto inviterID = inviter->WaitForLine("player id ", services.deadline.Left(120s));
  ASSERT_TRUE(inviterID) << inviter->output;
  auto from = invited->WaitForLine("invitation shown from ", services.deadline.Left(180s));
  ASSERT_TRUE(from) << invited->output << inviter->output;
  EXPECT_EQ(*from, *inviterID);
  ExpectPlayedTogether(*inviter, *invited, services.deadline);
}

TEST(ProgramInvitations, AnInvitationalGameIsJoinedByItsRoomCodeAndPlayed) {
  Services services;
  ASSERT_TRUE(services.Running()) << services.rooms.output;
  auto creator = services.Start("a", "invitational");
  auto code = creator->WaitForLine("room code ", services.deadline.Left(180s));
  ASSERT_TRUE(code) << creator->output;
  EXPECT_EQ(code->size(), 6u) << *code;
  auto joiner = services.Start("b", "join:" + *code);
  ExpectPlayedTogether(*creator, *joiner, services.deadline);
}

}  // namespace

namespace {

TEST(ProgramInvitations, ADeclinedInvitationIsToldToTheInviter) {
  Services services;
  ASSERT_TRUE(services.Running()) << services.rooms.output;
  auto invited = services.Start("b", "decline");
  auto invitedID = invited->WaitForLine("player id ", services.deadline.Left(120s));
  ASSERT_TRUE(invitedID) << invited->output;
  auto inviter = services.Start("a", "invite:" + *invitedID);
  ASSERT_TRUE(invited->WaitForLine("invitation declined", services.deadline.Left(180s))) << invited->output << inviter->output;
  EXPECT_EQ(invited->Wait(services.deadline.Left(60s)), 0) << invited->output;
  auto told = inviter->WaitForLine("toast: ", services.deadline.Left(120s));
  ASSERT_TRUE(told) << inviter->output;
  EXPECT_NE(told->find("declined your invitation"), std::string::npos) << *told;
  inviter->Signal(SIGTERM);
}

// The inviter's program goes away with its room before the invitation is accepted: the accept finds no
// room and ends cleanly back in the menu, the invitation taken off the list.
TEST(ProgramInvitations, AnInvitationWhoseRoomIsGoneEndsBackInTheMenu) {
  Services services("0");
  ASSERT_TRUE(services.Running()) << services.rooms.output;
  auto invited = services.Start("b", "invited-on-go");
  auto invitedID = invited->WaitForLine("player id ", services.deadline.Left(120s));
  ASSERT_TRUE(invitedID) << invited->output;
  auto inviter = services.Start("a", "invite:" + *invitedID);
  ASSERT_TRUE(invited->WaitForLine("invitation shown from ", services.deadline.Left(180s))) << invited->output << inviter->output;
  inviter->Signal(SIGKILL);
  inviter->Wait(services.deadline.Left(20s));
  platform::WriteFileAtomic(services.dir.Path() / "b" / "go", "");
  ASSERT_TRUE(invited->WaitForLine("back in the main menu without a game", services.deadline.Left(180s))) << invited->output;
  EXPECT_NE(invited->output.find("no such room"), std::string::npos) << invited->output;
  EXPECT_EQ(invited->output.find("game started in "), std::string::npos) << invited->output;
  EXPECT_EQ(invited->Wait(services.deadline.Left(60s)), 0) << invited->output;
}

}  // namespace
