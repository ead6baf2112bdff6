// Focus, pause and quit dispatch, and the recorded requests.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

namespace {

using engine_test::EngineFixture;

TEST(EngineApplication, DispatchReachesActiveEnabledComponentsInCreationOrder) {
  EngineFixture f;
  f.AddProbe("A", nullptr, false);
  f.AddProbe("Off", nullptr, false).SetEnabled(false);
  // The probe "Inside" is enabled itself but sits under an inactive parent, which is enough to
  // keep it out of the dispatch.
  auto& hidden = f.Scene().CreateObject("Hidden");
  hidden.SetActive(false);
  f.AddProbe("Inside", &hidden, false);
  f.AddProbe("B", nullptr, false);
  // Drops the lines written while the probes were created, so the journal holds only the
  // dispatches.
  f.journal.Take();

  auto& app = f.Engine().App();
  app.DispatchFocus(false);
  app.DispatchPause(true);
  app.DispatchPause(false);
  app.DispatchFocus(true);
  app.DispatchQuit();
  EXPECT_EQ(f.journal.Take(),
            "Focus- A, Focus- B, Pause+ A, Pause+ B, Pause- A, Pause- B, Focus+ A, Focus+ B, Quit A, Quit B");
  EXPECT_TRUE(app.IsFocused());
  EXPECT_FALSE(app.IsPaused());
}

TEST(EngineApplication, ComponentsDestroyedDuringDispatchGoAfterIt) {
  EngineFixture f;
  auto& a = f.AddProbe("A", nullptr, false);
  auto& b = f.AddProbe("B", nullptr, false);
  // B is destroyed before its turn, so there is no "Pause+ B" in the journal, and its OnDisable
  // and OnDestroy wait until the dispatch is over.
  a.onPause = [&](bool) { f.Scene().Destroy(b.Object()); };
  f.journal.Take();
  f.Engine().App().DispatchPause(true);
  EXPECT_EQ(f.journal.Take(), "Pause+ A, OnDisable B, OnDestroy B");
}

// Quit only sets a flag here and the program carries on; whoever runs the loop has to read
// QuitRequested.
TEST(EngineApplication, RequestsAreRecorded) {
  EngineFixture f;
  auto& app = f.Engine().App();
  EXPECT_FALSE(app.QuitRequested());
  EXPECT_FALSE(app.ScreenNeverSleeps());
  app.SetScreenNeverSleep(true);
  app.Quit();
  EXPECT_TRUE(app.QuitRequested());
  EXPECT_TRUE(app.ScreenNeverSleeps());
}

}  // namespace
