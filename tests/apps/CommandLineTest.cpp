// The programs started as a user would: flags without their value, unknown flags, a data folder that
// cannot be used, and the simulator with nothing but a player count.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace {

// The exit code stays -1 when the program could not be started, and is -1 again when it ended
// without exiting normally, so neither case can pass for one of the codes expected here.
struct ProgramRun {
  int exitCode = -1;
  std::string output;  // standard output and error together
};

// The program's arguments are the test's own fixed texts and folder names: no quoting is needed.
ProgramRun Start(const std::string& program, const std::string& arguments) {
  ProgramRun run;
  FILE* pipe = popen((program + " " + arguments + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  // Reads until the program closes its output, before pclose waits for it, so long output cannot
  // leave it stuck on a full pipe.
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, read);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(CommandLineTest, AFlagWithoutItsValueSaysWhichValueIsMissing) {
  struct Case {
    const char* program;
    const char* arguments;
    const char* message;
  };
  // Both kinds of mistake must give exit code 2, the exact message and the usage text. The
  // "--games 2 --log" row puts a complete flag first, so the missing value is found at the end of
  // the line too.
  const Case cases[] = {
      {MAVO_BIN, "--data-dir", "mavo: --data-dir needs a folder"},
      {MAVO_BIN, "--fast", "mavo: unknown option --fast"},
      {MAVO_SIM_BIN, "--games", "mavo-sim: --games needs a value"},
      {MAVO_SIM_BIN, "--games 2 --log", "mavo-sim: --log needs a value"},
      {MAVO_SIM_BIN, "--fast", "mavo-sim: unknown option --fast"},
      {TOOLKIT_DEMO_BIN, "--snapshot", "mavo-toolkit-demo: --snapshot needs a file"},
      {TOOLKIT_DEMO_BIN, "--fast", "mavo-toolkit-demo: unknown option --fast"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.arguments);
    const ProgramRun run = Start(c.program, c.arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("usage:"), std::string::npos) << run.output;
  }
}

TEST(CommandLineTest, TheGameStopsWithAClearErrorWhenItsDataFolderCannotBeUsed) {
  testing_support::TempDir temp;
  std::ofstream(temp / "a-file") << "not a folder";
  // The folder asked for lies beneath a regular file, so it cannot be created whatever rights the
  // test runs with.
  const ProgramRun blocked = Start(MAVO_BIN, "--data-dir " + (temp / "a-file" / "mavo").string());
  EXPECT_EQ(blocked.exitCode, 1) << blocked.output;
  EXPECT_NE(blocked.output.find("mavo: cannot use the data folder " + (temp / "a-file" / "mavo").string()), std::string::npos)
      << blocked.output;

  // The counterpart with a usable path: the run must end with 0, leave its log in the folder and
  // leave no ".write-check" file behind.
  const ProgramRun fine = Start(MAVO_BIN, "--headless --data-dir " + (temp / "data").string());
  EXPECT_EQ(fine.exitCode, 0) << fine.output;
  EXPECT_TRUE(std::filesystem::exists(temp / "data" / "mavo.log"));
  EXPECT_FALSE(std::filesystem::exists(temp / "data" / ".write-check"));
}

TEST(CommandLineTest, TheSimulatorPlaysFourSeatsFromThePlayerCountAlone) {
  // Only the player and game counts are given; the report must count both games and none
  // unfinished.
  const ProgramRun run = Start(MAVO_SIM_BIN, "--players 4 --games 2");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find(R"("games": 2)"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(R"("unfinished": 0)"), std::string::npos) << run.output;
}

}  // namespace
