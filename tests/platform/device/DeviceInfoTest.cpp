/*
 * Checks the stored device id and the application and screen facts. While a TempDir lives it is
 * the persistent data folder, so each new one acts as a fresh installation with no device_id file
 * until an id is asked for or the test writes one. Bundle id and screen size are static settings
 * shared by the whole process, so the last test sets them again after changing them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/base/FileIO.h"
#include "platform/base/Log.h"
#include "platform/device/DeviceInfo.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

// Both bounds are inclusive, and upper-case digits are refused.
bool IsLowerHex(const std::string& text, std::size_t minSize, std::size_t maxSize) {
  return text.size() >= minSize && text.size() <= maxSize &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Accepts exactly three groups of digits joined by single dots: "1.0" stops at two numbers, and
// empty text at none.
bool IsVersion(const std::string& text) {
  int numbers = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (digits == 0) return false;
    ++numbers;
    // The increment steps past the separator while testing it, so the next round starts at the
    // following group.
    if (i < text.size() && text[i++] != '.') return false;
    // Without this, "1.0.0." would leave the loop with three numbers counted and pass.
    if (i == text.size() && text.back() == '.') return false;
  }
  return numbers == 3;
}

}  // namespace

TEST(DeviceInfo, DeviceIdIsMadeOnceAndKeptInTheDataFolder) {
  std::string first;
  {
    // The inner block ends this folder's life before the second one is made.
    testing_support::TempDir dir;
    first = DeviceInfo::UniqueDeviceId();
    EXPECT_TRUE(IsLowerHex(first, 32, 32)) << first;
    EXPECT_EQ(DeviceInfo::UniqueDeviceId(), first);
    EXPECT_EQ(ReadWholeFile(dir / "device_id"), first + "\n");
  }
  // Another data folder is another installation.
  testing_support::TempDir other;
  EXPECT_NE(DeviceInfo::UniqueDeviceId(), first);
}

TEST(DeviceInfo, AStoredIdIsReadBackAndADamagedOneReplaced) {
  struct Case {
    std::string content;
    bool kept;
  };
  // The bad contents fail for different reasons: no text, the right length with wrong characters,
  // upper case, 16 good digits followed by zero bytes, and far too long. The final newline is
  // optional when reading.
  const Case cases[] = {
      {"0123456789abcdef0123456789abcdef\n", true},
      {"0123456789abcdef0123456789abcdef", true},
      {"", false},
      {"not hex at all, not hex at all!!", false},
      {"ABCDEF0123456789ABCDEF0123456789", false},
      {std::string("0123456789abcdef\0\0\0", 19), false},
      {std::string(5000, 'a'), false},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    ASSERT_TRUE(WriteFileAtomic(dir / "device_id", c.content));
    LogCapture log;
    std::string id = DeviceInfo::UniqueDeviceId();
    // The range is wider than the 32 digits of a newly made id.
    EXPECT_TRUE(IsLowerHex(id, 16, 128));
    if (c.kept) {
      EXPECT_EQ(id, "0123456789abcdef0123456789abcdef");
    } else {
      EXPECT_TRUE(log.Contains(LogLevel::Warning, "damaged")) << c.content.substr(0, 40);
      // The replacement is written back, so the next start reads the same id.
      EXPECT_EQ(ReadWholeFile(dir / "device_id"), id + "\n");
    }
  }
}

TEST(DeviceInfo, ApplicationAndScreen) {
  EXPECT_TRUE(IsVersion(DeviceInfo::AppVersion())) << DeviceInfo::AppVersion();
  EXPECT_FALSE(IsVersion("1.0"));
  EXPECT_FALSE(IsVersion("1.0.0."));
  EXPECT_EQ(DeviceInfo::PlatformName(), "Linux");
  EXPECT_EQ(DeviceInfo::OperatingSystem().rfind("Linux", 0), 0u);
  EXPECT_FALSE(DeviceInfo::DeviceModel().empty());
  DeviceInfo::SetBundleId("com.example.test");
  EXPECT_EQ(DeviceInfo::BundleId(), "com.example.test");
  DeviceInfo::SetBundleId("com.mavo.game");

  testing_support::TempDir dir;
  EXPECT_EQ(DeviceInfo::PersistentDataPath(), dir.Path());
  DeviceInfo::SetScreenSize(720, 1280);
  EXPECT_EQ(DeviceInfo::ScreenWidth(), 720);
  EXPECT_EQ(DeviceInfo::ScreenHeight(), 1280);
  // A size with one bad side is refused whole: after (100, -1) the width is still 720, not 100.
  DeviceInfo::SetScreenSize(0, 100);
  DeviceInfo::SetScreenSize(100, -1);
  EXPECT_EQ(DeviceInfo::ScreenWidth(), 720);
  DeviceInfo::SetScreenSize(1080, 1920);
}
