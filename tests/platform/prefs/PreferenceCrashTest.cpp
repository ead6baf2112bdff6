#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/base/Log.h"
#include "platform/crypto/RandomSource.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

// Generation g of the store: every key derived from g, so a mix of two saves is detectable.
std::string Payload(int g) { return std::string(20000 + (g * 7919) % 60000, static_cast<char>('a' + g % 26)); }

void WriteGeneration(IPreferenceStore& store, int g) {
  store.SetInt("generation", g);
  store.SetString("payload", Payload(g));
  store.SetFloat("half", static_cast<float>(g) / 2);
  store.SetString("tag", "gen-" + std::to_string(g));
  if (g % 3 == 0)
    store.DeleteKey("sometimes");
  else
    store.SetInt("sometimes", g);
}

// Runs in the forked child until killed: saves generation after generation, telling the parent
// 'S' before each save and 'D' after it.
[[noreturn]] void WriterLoop(const std::filesystem::path& path, int firstGeneration, int pipeFd) {
  Log::SetStderrEnabled(false);
  FilePreferenceStore store(path, FilePreferenceStore::WriteMode::Deferred);
  for (int g = firstGeneration;; ++g) {
    WriteGeneration(store, g);
    if (::write(pipeFd, "S", 1) != 1) ::_exit(2);
    if (!store.Save()) ::_exit(3);
    if (::write(pipeFd, "D", 1) != 1) ::_exit(2);
  }
}

// Whether the store holds exactly one whole generation; returns it (-1 when not).
int WholeGeneration(const IPreferenceStore& store) {
  const int g = store.GetInt("generation", -1);
  if (g < 0) return -1;
  const bool whole = store.GetString("payload") == Payload(g) && store.GetFloat("half") == static_cast<float>(g) / 2 &&
                     store.GetString("tag") == "gen-" + std::to_string(g) &&
                     (g % 3 == 0 ? !store.HasKey("sometimes") : store.GetInt("sometimes") == g);
  return whole ? g : -1;
}

}  // namespace

// Kills a writer process at random moments during its saves; the file must always hold one whole save,
// never an older one than the last save reported done.
TEST(FilePreferenceStoreCrash, KilledWriterLeavesOldOrNewContent) {
  testing_support::TempDir dir;
  const auto path = dir / "prefs.json";
  {
    FilePreferenceStore initial(path);
    WriteGeneration(initial, 0);
  }
  SeededRandom random(20240611);
  int generation = 0;
  int sawNewer = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      WriterLoop(path, generation + 1, fds[1]);
    }
    ::close(fds[1]);
    // Let a few saves finish, then kill somewhere inside the next one.
    const int savesToFinish = random.Range(0, 3);
    const int spin = random.Range(0, 6000000);
    int done = 0;
    bool started = false;
    char mark;
    while (!started && ::read(fds[0], &mark, 1) == 1) {
      if (mark == 'D') ++done;
      if (mark == 'S' && done >= savesToFinish) started = true;
    }
    ASSERT_TRUE(started) << "the writer stopped early";
    volatile unsigned sink = 0;
    for (int i = 0; i < spin; ++i) sink = sink + static_cast<unsigned>(i);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Marks written before the kill but not read yet count too.
    while (::read(fds[0], &mark, 1) == 1)
      if (mark == 'D') ++done;
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer failed with status " << status;

    LogCapture log;
    FilePreferenceStore reopened(path, FilePreferenceStore::WriteMode::Deferred);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "preference file"));
    const int found = WholeGeneration(reopened);
    const int lastDone = generation + done;
    ASSERT_TRUE(found == lastDone || found == lastDone + 1) << "found " << found << ", last done " << lastDone;
    if (found == lastDone + 1) ++sawNewer;
    generation = found;
  }
  for (auto& entry : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_EQ(entry.path().filename(), "prefs.json") << "left behind: " << entry.path();
  RecordProperty("killsAfterRename", sawNewer);
}
