// Group prefixes and the typed reads of the short-key form.
#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <iostream>
#include <locale>

#include "game/BaseGameData.h"
#include "game/SerializerHelper.h"
#include "platform/base/Log.h"

using S = SerializerHelper;

// A GroupPrefix adds its part to a shared prefix while it is in scope, and its destructor takes
// that part off again. Keys are the current prefix plus the short name, so "l" inside both groups
// becomes "c.[0]r.[37]l".
TEST(SerializerHelperTest, GroupPrefixesNestAndCloseInOrder) {
  // The prefix is static and outlives a test, so each test starts by emptying it.
  S::Reset();
  SerializedDictionary d;
  {
    S::GroupPrefix players("c", 0);
    S::SerializeProperty(d, "n", std::string("Ann"));
    {
      S::GroupPrefix cards("r", 37);
      S::SerializeProperty(d, "l", 5);
      EXPECT_EQ(S::CurrentPrefix(), "c.[0]r.[37]");
    }
    // Written after the inner block, this key has only the player's prefix. A property without a
    // value still makes an entry.
    S::SerializeProperty(d, "i", std::nullopt);
  }
  S::SerializeProperty(d, "s", BaseGameData::GameState::Ongoing);
  EXPECT_EQ(d, (SerializedDictionary{{"c.[0]n", "Ann"}, {"c.[0]r.[37]l", "5"}, {"c.[0]i", std::nullopt}, {"s", "Ongoing"}}));
  EXPECT_EQ(S::CurrentPrefix(), "");
}

// Stack unwinding runs the destructor, so a throw inside a group can't leave its prefix on later
// keys.
TEST(SerializerHelperTest, GroupsAreClosedWhenAReadFails) {
  S::Reset();
  try {
    S::GroupPrefix group("c", 3);
    throw std::runtime_error("bad group");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(S::CurrentPrefix(), "");
}

// A missing key or an entry without a value gives the default silently; a text that can't be
// parsed gives the default and logs a warning naming the key. Most defaults differ from the text's
// value, so a wrong fallback would show.
TEST(SerializerHelperTest, TypedReadsGiveValuesOrDefaults) {
  S::Reset();
  SerializedDictionary d = {{"int", " -42 "}, {"plus", "+7"}, {"big", "2147483648"}, {"word", "abc"}, {"none", std::nullopt},
                            {"true", "tRUe"}, {"false", "False"}, {"yes", "yes"}, {"double", "1234.5"}, {"exp", "1E+20"},
                            {"float", "7.3"}, {"inf", "Infinity"}, {"enum", "EndOfRound"}, {"lower", "ongoing"}, {"number", "2"}};
  platform::LogCapture log;
  EXPECT_EQ(S::GetValueByKey<std::int32_t>(d, "int", 0), -42);
  EXPECT_EQ(S::GetValueByKey<std::int32_t>(d, "plus", 0), 7);
  EXPECT_EQ(S::GetValueByKey<std::int32_t>(d, "missing", 9), 9);
  EXPECT_EQ(S::GetValueByKey<std::int32_t>(d, "none", 9), 9);
  // Must come before the first bad read, because the capture keeps collecting lines.
  EXPECT_TRUE(log.Lines().empty()) << "a missing value is silent";
  // One above the largest 32-bit integer: the read gives the default and doesn't wrap around.
  EXPECT_EQ(S::GetValueByKey<std::int32_t>(d, "big", 1), 1);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning,
                           "GetValueByKey - error: Value was either too large or too small for an Int32., key: big"));
  EXPECT_EQ(S::GetValueByKey<std::int32_t>(d, "word", -1), -1);
  EXPECT_TRUE(log.Contains("GetValueByKey - error: Input string was not in a correct format., key: word"));
  EXPECT_TRUE(S::GetValueByKey<bool>(d, "true", false));
  EXPECT_FALSE(S::GetValueByKey<bool>(d, "false", true));
  EXPECT_TRUE(S::GetValueByKey<bool>(d, "yes", true));
  EXPECT_TRUE(log.Contains("String 'yes' was not recognized as a valid Boolean., key: yes"));
  EXPECT_EQ(S::GetValueByKey<double>(d, "double", 0), 1234.5);
  EXPECT_EQ(S::GetValueByKey<double>(d, "exp", 0), 1e20);
  EXPECT_EQ(S::GetValueByKey<float>(d, "float", 0), 7.3f);
  EXPECT_EQ(S::GetValueByKey<float>(d, "inf", 0), std::numeric_limits<float>::infinity());
  EXPECT_EQ(S::GetValueByKey(d, "enum", BaseGameData::GameState::Ended), BaseGameData::GameState::EndOfRound);
  // Enum names must match in case, unlike the booleans above.
  EXPECT_EQ(S::GetValueByKey(d, "lower", BaseGameData::GameState::Ended), BaseGameData::GameState::Ended);
  EXPECT_TRUE(log.Contains("GetValueByKey - error: Requested value 'ongoing' was not found., key: lower"));
  EXPECT_EQ(S::GetValueByKey(d, "number", BaseGameData::GameState::Ended), BaseGameData::GameState::Ended);
  EXPECT_EQ(S::GetValueByKey<std::string>(d, "word", ""), "abc");
}

namespace {

// "," for the decimal point and "." between groups of three, as many European locales have.
struct CommaDecimals : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The character with value 3, not the digit: groups of three, repeated, so 1234567 would print
  // as 1.234.567.
  std::string do_grouping() const override { return "\3"; }
};

}  // namespace

// Neither the C nor the C++ process locale may change the texts.
TEST(SerializerHelperTest, TextsDoNotDependOnTheProcessLocale) {
  // The locale takes ownership of the facet. The combined locale has no name to pass on to the C
  // library, so the C locale is set separately below.
  std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
  bool cLocale = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "de_DE");
  S::Reset();
  SerializedDictionary d;
  S::SerializeProperty(d, "et", 1234.5);
  S::SerializeProperty(d, "sp", 0.25f);
  S::SerializeProperty(d, "n", 1234567);
  // A stream that followed the global locale would write 1.234,5 here.
  EXPECT_EQ(d["et"], "1234.5");
  EXPECT_EQ(d["sp"], "0.25");
  EXPECT_EQ(d["n"], "1234567");
  // Read while the locales are still changed: a parser expecting a decimal comma could stop at the
  // point and give 1.
  EXPECT_EQ(S::GetValueByKey<double>(d, "et", 0), 1234.5);
  EXPECT_EQ(S::GetValueByKey<float>(d, "sp", 0), 0.25f);
  // Both locales are process-wide and would affect later tests. The checks above are EXPECTs,
  // which don't leave the function, so a failed one still reaches this restore.
  std::setlocale(LC_ALL, "C");
  std::locale::global(previous);
  if (!cLocale) std::cout << "(no German C locale on this machine: only the C++ locale was changed)\n";
}
