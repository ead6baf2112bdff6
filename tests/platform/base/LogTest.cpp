/*
 * Checks which captures receive a log line, by level and by nesting.
 */
#include <gtest/gtest.h>

#include "platform/base/Log.h"

using platform::Log;
using platform::LogCapture;
using platform::LogLevel;

TEST(Log, CaptureSeesLinesBelowTheMinimumAndNestsInnermostFirst) {
  Log::SetMinimumLevel(LogLevel::Warning);
  LogCapture outer;
  Log::Debug("outer ", 1);
  {
    LogCapture inner;
    Log::Error("inner ", 2.5, " x");
    EXPECT_TRUE(inner.Contains(LogLevel::Error, "inner 2.5 x"));
    EXPECT_FALSE(inner.Contains("outer"));
  }
  EXPECT_TRUE(outer.Contains(LogLevel::Debug, "outer 1"));
  EXPECT_FALSE(outer.Contains("inner"));
  // The minimum level outlives the captures, so it is set to Info for tests that run later.
  Log::SetMinimumLevel(LogLevel::Info);
}
