// Two game programs and the room service, each a process of its own: play-now seats them in one room
// and they play it to its end. The network and the room service run on the real clock, so the limits
// here are generous and nothing is timed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ChildProcess.h"
#include "TestDeadline.h"
#include "support/TempDir.h"

namespace {

using realtime_test::ChildProcess;
using namespace std::chrono_literals;

std::unique_ptr<ChildProcess> StartGame(const std::filesystem::path& dataDir, std::uint16_t port) {
  return std::make_unique<ChildProcess>(std::vector<std::string>{
      MAVO_PROGRAM, "--headless", "--play", "online", "--realtime", "ws://127.0.0.1:" + std::to_string(port),
      "--data-dir", dataDir.string()});
}

TEST(ProgramOnline, TwoProgramsFindEachOtherThroughPlayNowAndPlayToTheEnd) {
  TestDeadline deadline;
  testing_support::TempDir dir(false);
  ChildProcess server({MAVO_REALTIME_PROGRAM, "--port", "0", "--db", (dir.Path() / "rooms.db").string()});
  auto listening = server.WaitForLine("listening on 127.0.0.1:");
  ASSERT_TRUE(listening) << server.output;
  const auto port = static_cast<std::uint16_t>(std::stoi(*listening));

  std::filesystem::create_directories(dir.Path() / "a");
  std::filesystem::create_directories(dir.Path() / "b");
  // The second program searches once the first one has its room, however long each took to start (a
  // program alone in its room for a few seconds fills the seats with computer players).
  const std::filesystem::path go = dir.Path() / "go";
  ::unsetenv("MAVO_PLAY_AFTER");
  auto first = StartGame(dir.Path() / "a", port);
  ::setenv("MAVO_PLAY_AFTER", go.c_str(), 1);
  auto second = StartGame(dir.Path() / "b", port);
  auto both = [&] { return "first program:\n" + first->output + "\nsecond program:\n" + second->output; };
  ASSERT_TRUE(second->WaitForLine("main menu shown", deadline.Left(120s))) << both();
  ASSERT_TRUE(first->WaitForLine("in room ", deadline.Left(120s))) << both();
  std::ofstream(go) << "go\n";

  auto firstRoom = first->WaitForLine("game started in ", deadline.Left(180s));
  ASSERT_TRUE(firstRoom) << both();
  auto secondRoom = second->WaitForLine("game started in ", deadline.Left(180s));
  ASSERT_TRUE(secondRoom) << both();
  const std::string room = firstRoom->substr(0, firstRoom->find(' '));
  EXPECT_EQ(room, secondRoom->substr(0, secondRoom->find(' '))) << "both in one room";

  for (ChildProcess* program : {first.get(), second.get()}) {
    ASSERT_TRUE(program->WaitForLine("game over", deadline.Left(600s))) << both();
    ASSERT_TRUE(program->WaitForLine("back in the main menu", deadline.Left(60s))) << both();
    EXPECT_EQ(program->Wait(deadline.Left(60s)), 0) << both();
  }
}

}  // namespace
