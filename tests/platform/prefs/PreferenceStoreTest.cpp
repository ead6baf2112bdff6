/*
 * Checks the memory and file stores against one contract, then the file store's own duties: exact
 * round trips, the moment of writing, and recovery from damaged files, leftover temporaries and
 * unwritable paths. A store loads its file when constructed, so the tests look at what is on disk
 * by building a second store on the same path, sometimes while the first is still open. LogCapture
 * shows the problems that a constructor cannot report through a return value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "platform/base/FileIO.h"
#include "platform/base/Log.h"
#include "platform/crypto/RandomSource.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/TempDir.h"

using namespace platform;
using testing_support::TempDir;

namespace {

// Both implementations keep the same contract.
void CheckContract(IPreferenceStore& store) {
  // The store must come in without these keys. A missing key gives back the caller's default,
  // whichever kind is asked for.
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_EQ(store.GetInt("a", 7), 7);
  EXPECT_EQ(store.GetFloat("a", 1.5f), 1.5f);
  EXPECT_EQ(store.GetString("a", "x"), "x");

  store.SetInt("i", -42);
  store.SetFloat("f", 0.1f);
  store.SetString("s", "שלום \"quoted\"\n");
  EXPECT_TRUE(store.HasKey("i"));
  EXPECT_EQ(store.GetInt("i"), -42);
  EXPECT_EQ(store.GetFloat("f"), 0.1f);
  EXPECT_EQ(store.GetString("s"), "שלום \"quoted\"\n");

  // A read of another kind gives the default; a write of another kind replaces the value.
  EXPECT_EQ(store.GetString("i", "def"), "def");
  // Kinds are not converted: the stored -42 does not come back as -42.0f, the default does.
  EXPECT_EQ(store.GetFloat("i", 2.0f), 2.0f);
  EXPECT_EQ(store.GetInt("s", 3), 3);
  store.SetString("i", "now text");
  // A key has a single value of a single kind, so after the text was written the old integer is
  // gone and the default 9 is returned.
  EXPECT_EQ(store.GetInt("i", 9), 9);
  EXPECT_EQ(store.GetString("i"), "now text");

  store.DeleteKey("i");
  // Deleting a key that does not exist is allowed and changes nothing.
  store.DeleteKey("never there");
  EXPECT_FALSE(store.HasKey("i"));
  EXPECT_TRUE(store.HasKey("f"));
  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("f"));
  EXPECT_FALSE(store.HasKey("s"));
  EXPECT_TRUE(store.Save());
}

}  // namespace

TEST(PreferenceStore, MemoryAndFileStoresKeepTheContract) {
  TempDir dir;
  MemoryPreferenceStore memory;
  CheckContract(memory);
  FilePreferenceStore file(dir / "prefs.json");
  CheckContract(file);
  FilePreferenceStore deferred(dir / "deferred.json", FilePreferenceStore::WriteMode::Deferred);
  CheckContract(deferred);
}

TEST(FilePreferenceStore, ValuesSurviveAReopen) {
  TempDir dir;
  // These values are easily lost in decimal text: the sign of a negative zero, the smallest
  // denormal, and the largest finite float.
  const float awkward[] = {0.1f, -0.0f, 1e-38f, std::numeric_limits<float>::max(), 3.14159274f,
                           std::numeric_limits<float>::denorm_min()};
  {
    FilePreferenceStore store(dir / "prefs.json");
    store.SetInt("min", std::numeric_limits<int>::min());
    store.SetInt("max", std::numeric_limits<int>::max());
    store.SetString("empty", "");
    // The explicit length 3 keeps the embedded zero; built from the bare literal, the string would
    // end after "a".
    store.SetString("binary", std::string("a\0b", 3));
    for (std::size_t i = 0; i < std::size(awkward); ++i) store.SetFloat("f" + std::to_string(i), awkward[i]);
  }
  FilePreferenceStore store(dir / "prefs.json");
  EXPECT_EQ(store.GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_TRUE(store.HasKey("empty"));
  EXPECT_EQ(store.GetString("binary"), std::string("a\0b", 3));
  for (std::size_t i = 0; i < std::size(awkward); ++i) {
    // The default 99 is not among the stored values, so a key that was lost fails the comparison
    // below.
    float read = store.GetFloat("f" + std::to_string(i), 99);
    // Compared by bits, because -0.0f == 0.0f is true and would hide a lost sign.
    EXPECT_EQ(std::memcmp(&read, &awkward[i], sizeof read), 0) << awkward[i];
  }
  // Floats are written short: 0.1f is "0.1", not its 17-digit double expansion.
  std::string text = *ReadWholeFile(dir / "prefs.json");
  // Widened to double, 0.1f would print as 0.10000000149011612. The line break in the search text
  // proves that the number ends right after 0.1.
  EXPECT_NE(text.find("\"float\": 0.1\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("0.100000"), std::string::npos) << text;
}

TEST(FilePreferenceStore, EveryFloatPatternRoundTripsThroughTheFileFormat) {
  // A fixed seed draws the same 5000 patterns in each run, so a failure can be repeated. It is a
  // sample of the 32-bit patterns, not all of them.
  SeededRandom random(2024);
  std::map<std::string, PreferenceValue> values;
  for (int i = 0; i < 5000; ++i) {
    std::uint32_t bits = static_cast<std::uint32_t>(random.NextU64());
    float f;
    std::memcpy(&f, &bits, sizeof f);
    // JSON has no number for NaN or infinity. One pattern in 256 has the exponent bits all set, so
    // about 20 of the 5000 are left out.
    if (!std::isfinite(f)) continue;
    values["k" + std::to_string(i)] = f;
  }
  auto parsed = ParsePreferenceFile(WritePreferenceFile(values));
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->values.size(), values.size());
  for (const auto& [key, value] : values) {
    float expected = std::get<float>(value);
    float read = std::get<float>(parsed->values.at(key));
    EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << expected;
  }
}

TEST(FilePreferenceStore, DeferredModeWritesOnlyOnSave) {
  TempDir dir;
  auto path = dir / "prefs.json";
  {
    FilePreferenceStore store(path, FilePreferenceStore::WriteMode::Deferred);
    store.SetInt("a", 1);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(store.Save());
    store.SetInt("a", 2);
    // Read through a second store while the first is open: the file still has the saved 1, and the
    // 2 exists in memory alone.
    EXPECT_EQ(FilePreferenceStore(path).GetInt("a"), 1);
  }  // the destructor saves what is left
  EXPECT_EQ(FilePreferenceStore(path).GetInt("a"), 2);
}

// Every kind of damaged file: the store starts with what it can trust, logs, and keeps the damaged file.
TEST(FilePreferenceStore, BadFilesAreMovedAsideLoggedAndStartEmpty) {
  struct Case {
    const char* name;
    // Called twice for damaged files, once to write the file and once to compare it with the copy
    // moved aside, so it has to return the same bytes each time.
    std::function<std::string()> content;
    bool movedAside;
    int keptValues;
  };
  const std::string good = R"({"format": 1, "values": {"a": {"int": 1}, "b": {"string": "x"}}})";
  const Case cases[] = {
      {"empty file", [] { return std::string(); }, true, 0},
      {"not JSON", [] { return std::string("hello"); }, true, 0},
      {"truncated", [&] { return good.substr(0, good.size() / 2); }, true, 0},
      {"binary garbage", [] { return std::string("\x00\xff\xfe{\x01", 5); }, true, 0},
      {"array at top", [] { return std::string("[1, 2]"); }, true, 0},
      {"no format", [] { return std::string(R"({"values": {}})"); }, true, 0},
      {"future format", [] { return std::string(R"({"format": 2, "values": {}})"); }, true, 0},
      {"values not an object", [] { return std::string(R"({"format": 1, "values": [1]})"); }, true, 0},
      {"deep nesting", [] { return std::string(100000, '[') + std::string(100000, ']'); }, true, 0},
      {"too large", [] { return std::string(FilePreferenceStore::MaxFileBytes + 1, ' '); }, true, 0},
      {"wrongly typed entries are skipped",
       [] {
         return std::string(R"({"format": 1, "values": {"ok": {"int": 5}, "i": {"int": "5"}, "f": {"float": "x"},)"
                            R"( "s": {"string": 3}, "big": {"int": 3000000000}, "neg": {"int": -3000000000},)"
                            R"( "huge": {"float": 1e300}, "kind": {"bool": true}, "two": {"int": 1, "float": 2},)"
                            R"( "bare": 4, "fl": {"float": 2}, "nul": null}})");
       },
       false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    auto path = dir / "prefs.json";
    ASSERT_TRUE(WriteFileAtomic(path, c.content()));
    LogCapture log;
    FilePreferenceStore store(path);
    EXPECT_EQ(static_cast<int>(store.Snapshot().size()), c.keptValues);
    EXPECT_EQ(std::filesystem::exists(dir / "prefs.json.broken-1"), c.movedAside);
    if (c.movedAside) {
      EXPECT_TRUE(log.Contains(LogLevel::Error, "preference file"));
      EXPECT_EQ(ReadWholeFile(dir / "prefs.json.broken-1", 64u << 20), c.content());
    } else {
      // Of the twelve entries, "ok" and "fl" are kept. The other ten have the wrong type, two
      // kinds at once, an unknown kind, or a number out of range: 3000000000 exceeds a 32-bit int
      // and 1e300 a float. A whole number such as 2 is accepted as a float.
      EXPECT_TRUE(log.Contains(LogLevel::Warning, "skipped 10 malformed entries"));
      EXPECT_EQ(store.GetInt("ok"), 5);
      EXPECT_EQ(store.GetFloat("fl"), 2.0f);
    }
    // The store works normally afterwards and a second damaged file does not overwrite the first.
    store.SetInt("after", 1);
    // The first store is still open, so this passes because the default mode writes during SetInt
    // and does not wait for the destructor.
    EXPECT_EQ(FilePreferenceStore(path).GetInt("after"), 1);
    if (c.movedAside) {
      ASSERT_TRUE(WriteFileAtomic(path, "broken again"));
      FilePreferenceStore again(path);
      EXPECT_TRUE(std::filesystem::exists(dir / "prefs.json.broken-2"));
    }
  }
}

TEST(FilePreferenceStore, LeftoverTemporariesOfAKilledSaveAreRemoved) {
  TempDir dir;
  auto path = dir / "prefs.json";
  { FilePreferenceStore(path).SetInt("a", 1); }
  // Planted after the first store has closed, so that the opening below is what must remove it.
  // Removal goes by the store's own file name followed by .tmp, which is why other.json stays.
  ASSERT_TRUE(WriteFileAtomic(dir / "prefs.json.tmp123-456", "half a sav"));
  ASSERT_TRUE(WriteFileAtomic(dir / "other.json", "not ours"));
  FilePreferenceStore store(path);
  EXPECT_EQ(store.GetInt("a"), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp123-456"));
  EXPECT_TRUE(std::filesystem::exists(dir / "other.json"));
}

TEST(FilePreferenceStore, AFailedSaveReportsFalse) {
  TempDir dir;
  ASSERT_TRUE(WriteFileAtomic(dir / "plain", "x"));
  LogCapture log;
  // "plain" is a regular file, so nothing can be created beneath it. The save fails whatever the
  // user's permissions are, even for root.
  FilePreferenceStore store(dir / "plain" / "prefs.json", FilePreferenceStore::WriteMode::Deferred);
  store.SetInt("a", 1);
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(store.GetInt("a"), 1);  // still in memory
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot write"));
}

TEST(PreferenceStore, ProcessWideStoreIsReplaceable) {
  auto mine = std::make_shared<MemoryPreferenceStore>();
  SetPreferenceStore(mine);
  PreferenceStore().SetInt("k", 3);
  EXPECT_EQ(PreferenceStore()->GetInt("k"), 3);
  // The returned handle converts both to a plain reference and to a shared pointer, and both lead
  // to the installed object itself, not to a copy.
  IPreferenceStore& ref = PreferenceStore();
  EXPECT_EQ(&ref, mine.get());
  std::shared_ptr<IPreferenceStore> shared = PreferenceStore();
  EXPECT_EQ(shared, mine);
  // After null is set, calls go to a store other than `mine`, which keeps its value because the
  // test still owns it.
  SetPreferenceStore(nullptr);
  EXPECT_FALSE(PreferenceStore().HasKey("k"));
  EXPECT_EQ(mine->GetInt("k"), 3);
}
