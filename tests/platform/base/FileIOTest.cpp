/*
 * Checks that an atomic write replaces the old content whole, and that a read gives an empty
 * optional when it cannot return the full file.
 */
#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "platform/base/FileIO.h"

using namespace platform;

TEST(FileIO, AtomicWriteReplacesWholeFileAndLeavesNoTemporaries) {
  testing_support::TempDir dir;
  auto path = dir / "sub" / "save.json";
  ASSERT_TRUE(WriteFileAtomic(path, "first"));
  ASSERT_TRUE(WriteFileAtomic(path, "second, longer"));
  EXPECT_EQ(ReadWholeFile(path), "second, longer");
  int entries = 0;
  // Counts what is in "sub": only save.json may remain, and a leftover temporary would make it 2.
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(path.parent_path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(FileIO, ReadRefusesMissingAndOversizedFiles) {
  testing_support::TempDir dir;
  EXPECT_FALSE(ReadWholeFile(dir / "missing").has_value());
  ASSERT_TRUE(WriteFileAtomic(dir / "big", std::string(100, 'x')));
  // The size limit is inclusive: 100 bytes fail under 99 and pass under 100.
  EXPECT_FALSE(ReadWholeFile(dir / "big", 99).has_value());
  EXPECT_EQ(ReadWholeFile(dir / "big", 100)->size(), 100u);
}

TEST(FileIO, WriteIntoAFileInPlaceOfAFolderFails) {
  testing_support::TempDir dir;
  ASSERT_TRUE(WriteFileAtomic(dir / "plain", "x"));
  EXPECT_FALSE(WriteFileAtomic(dir / "plain" / "child", "y"));
}
