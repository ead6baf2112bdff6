// The record binder: member order and forms when writing, overwrite semantics and refusals when reading.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <limits>

#include "TestRecords.h"
#include "platform/json/JsonNumberText.h"
#include "platform/json/JsonRecord.h"

using json_test::Kind;
using json_test::Record;

namespace {

// Gives the fields values that differ from the defaults, so a field that is skipped in writing or
// reading shows up in a comparison.
Record Filled() {
  Record r;
  r.Flag = true;
  r.Sort = Kind::Third;
  r.Count = -7;
  // This is 2^53 + 1, which a double cannot hold. It would come back changed if integers passed
  // through floating point.
  r.Big = 9007199254740993LL;
  r.Ratio = 0.1f;
  r.Time = 1234.5;
  r.Text = "say \"hi\"\n";
  r.MaybeText = "";  // the empty text, which is not none
  r.Numbers = {1, -2, 3};
  r.MaybeList = std::vector<std::string>{"a", ""};
  r.Nested = {5, "n"};
  r.Items = {{1, "x"}, {2, "y"}};
  return r;
}

}  // namespace

TEST(JsonRecordTest, WritesOneMemberPerFieldInDeclarationOrderBaseFirst) {
  EXPECT_EQ(platform::ToJsonText(Filled()),
            R"({"Flag":true,"Sort":2,"Count":-7,"Big":9007199254740993,"Ratio":0.1,"Time":1234.5,)"
            R"("Text":"say \"hi\"\n","MaybeText":"","Numbers":[1,-2,3],"MaybeList":["a",""],)"
            R"("Nested":{"X":5,"Y":"n"},"Items":[{"X":1,"Y":"x"},{"X":2,"Y":"y"}]})");
  // In a default record the two optional fields differ: MaybeText is written as null, MaybeList as
  // an empty array.
  EXPECT_EQ(platform::ToJsonText(Record{}),
            R"({"Flag":false,"Sort":0,"Count":0,"Big":0,"Ratio":0.0,"Time":0.0,"Text":"","MaybeText":null,)"
            R"("Numbers":[],"MaybeList":[],"Nested":{"X":0,"Y":""},"Items":[]})");
}

TEST(JsonRecordTest, RoundTripGivesEqualFieldsAndKeepsNoneApartFromEmpty) {
  Record source = Filled();
  Record copy;
  platform::OverwriteFromJsonText(platform::ToJsonText(source), copy);
  // Comparing the written texts covers all fields at once. The separate checks below catch what
  // equal texts could hide.
  EXPECT_EQ(platform::ToJsonText(copy), platform::ToJsonText(source));
  EXPECT_EQ(copy.Ratio, source.Ratio);
  EXPECT_EQ(copy.Big, source.Big);
  EXPECT_EQ(copy.MaybeText, std::optional<std::string>(""));
  ASSERT_EQ(copy.Items.size(), 2u);
  EXPECT_EQ(copy.Items[1].Y, "y");

  Record none;
  // Starts with a value so that the null in the text has to clear it; a fresh record would pass
  // even if null were ignored.
  none.MaybeText = "stale";
  platform::OverwriteFromJsonText(platform::ToJsonText(Record{}), none);
  EXPECT_EQ(none.MaybeText, std::nullopt);  // null reads back as none, not as ""
}

TEST(JsonRecordTest, NullReadsAsNoneOrAsAnEmptyList) {
  Record record = Filled();
  // Null resets the optional fields to none and empties the plain lists. Count, which the text
  // does not mention, keeps its value.
  platform::OverwriteFromJsonText(R"({"MaybeText":null,"Numbers":null,"MaybeList":null,"Items":null})", record);
  EXPECT_EQ(record.MaybeText, std::nullopt);
  EXPECT_TRUE(record.Numbers.empty());
  EXPECT_EQ(record.MaybeList, std::nullopt);
  EXPECT_TRUE(record.Items.empty());
  EXPECT_EQ(record.Count, Filled().Count);
}

// Shortest digits that read back to the same float or double; an integral value keeps ".0".
TEST(JsonRecordTest, FloatingPointTextsAreShortestRoundTrip) {
  struct Case {
    float value;
    const char* json;
    const char* dictionary;
  };
  // The two forms differ in two ways: the JSON form adds ".0" to integral values and writes a
  // small e, the other writes "-2" and "1E+20". The list includes the largest float and 2^24,
  // where neighbouring floats start to lie more than 1 apart.
  const Case cases[] = {{0.0f, "0.0", "0"},          {0.1f, "0.1", "0.1"},           {7.3f, "7.3", "7.3"},
                        {1234.5f, "1234.5", "1234.5"}, {-2.0f, "-2.0", "-2"},         {1e20f, "1e+20", "1E+20"},
                        {1e-7f, "1e-07", "1E-07"},      {3.4028235e38f, "3.4028235e+38", "3.4028235E+38"},
                        {16777216.0f, "16777216.0", "16777216"}};
  for (const Case& c : cases) {
    std::string json, dictionary;
    platform::AppendJsonNumber(json, c.value);
    platform::AppendShortestNumber(dictionary, c.value);
    EXPECT_EQ(json, c.json);
    EXPECT_EQ(dictionary, c.dictionary);
    // What another JSON reader makes of the text comes back to the same float.
    EXPECT_EQ(static_cast<float>(nlohmann::json::parse(json).get<double>()), c.value) << json;
  }
  std::string text;
  // Had the double been narrowed to float and widened again, its shortest text would be longer
  // than "0.1".
  platform::AppendJsonNumber(text, 0.1);  // a double keeps its own shortest digits
  EXPECT_EQ(text, "0.1");
  text.clear();
  platform::AppendShortestNumber(text, std::numeric_limits<double>::infinity());
  EXPECT_EQ(text, "Infinity");
  text.clear();
  // JSON has no notation for NaN, so null is written in its place; the other form spells infinity
  // out.
  platform::AppendJsonNumber(text, std::nan(""));
  EXPECT_EQ(text, "null");
}

TEST(JsonRecordTest, ReadingOverwritesOnlyTheMembersPresentAndSkipsUnknownOnes) {
  Record record = Filled();
  // The unknown member holds nested values on purpose: skipping must consume the whole object and
  // array to find "Nested" after it.
  platform::OverwriteFromJsonText(R"({"Count":42,"Unknown":{"deep":[1,{"x":null}]},"Nested":{"Y":"z"}})", record);
  Record expected = Filled();
  expected.Count = 42;
  expected.Nested.Y = "z";  // a nested record is overwritten member by member too
  EXPECT_EQ(platform::ToJsonText(record), platform::ToJsonText(expected));
}

TEST(JsonRecordTest, BadInputFailsAndLeavesTheFailingFieldAsItWas) {
  struct Case {
    const char* name;
    const char* text;
  };
  // Each text fails for one reason. The numbers sit just past a boundary or well beyond it:
  // 3000000000 exceeds 2147483647, and 18446744073709551616 is 2^64. The value 4294967296 is 2^32,
  // which would turn into the valid number 0 if cut to 32 bits before the check.
  const Case cases[] = {
      {"string for an integer", R"({"Count":"5"})"},
      {"fraction for an integer", R"({"Count":1.5})"},
      {"integer beyond 32 bits", R"({"Count":3000000000})"},
      {"integer beyond 64 bits", R"({"Big":18446744073709551616})"},
      {"number for a truth value", R"({"Flag":1})"},
      {"enumeration number that names no member", R"({"Sort":7})"},
      {"enumeration number beyond 32 bits", R"({"Sort":4294967296})"},
      {"float beyond the float range", R"({"Ratio":1e39})"},
      {"double beyond the double range", R"({"Time":1e400})"},
      {"null for a text", R"({"Text":null})"},
      {"number for a text", R"({"Text":5})"},
      {"object for an array", R"({"Numbers":{}})"},
      {"wrong element in an array", R"({"Numbers":[1,"2"]})"},
      {"wrong member in an array element", R"({"Items":[{"X":1},{"X":"b"}]})"},
      {"array for a record", R"({"Nested":[]})"},
      {"truncated text", R"({"Numbers":[1,2)"},
      {"truncated string", R"({"Text":"abc)"},
      {"text after the object", R"({} x)"},
      {"not an object", R"([1,2,3])"},
      {"empty text", ""},
      {"trailing comma", R"({"Unknown":5,})"},
      {"invalid UTF-8 in a string", "{\"Text\":\"\xC3\x28\"}"},
      {"unpaired surrogate", R"({"Text":"\ud800"})"},
      {"control character in a string", "{\"Text\":\"a\x01\"}"},
  };
  for (const Case& c : cases) {
    // A fresh record for each case, so that one failure cannot hide behind the state another left.
    Record record = Filled();
    EXPECT_THROW(platform::OverwriteFromJsonText(c.text, record), platform::JsonReadError) << c.name;
    // A list must be replaced only after it has been read completely: in [1,"2"] the first element
    // is fine, yet Numbers must still be 1, -2, 3 afterwards.
    EXPECT_EQ(platform::ToJsonText(record), platform::ToJsonText(Filled())) << c.name;
  }
}

TEST(JsonRecordTest, MembersReadBeforeAFailureKeepTheirNewValues) {
  Record record = Filled();
  // Members are applied in text order and not rolled back. Count and Numbers come before the bad
  // Text and stay changed; Big comes after it and is never reached. A caller that needs all or
  // nothing must read into a separate record.
  EXPECT_THROW(platform::OverwriteFromJsonText(R"({"Count":1,"Numbers":[9,9],"Text":7,"Big":2})", record),
               platform::JsonReadError);
  EXPECT_EQ(record.Count, 1);
  EXPECT_EQ(record.Numbers, (std::vector<std::int32_t>{9, 9}));
  EXPECT_EQ(record.Text, Filled().Text);
  EXPECT_EQ(record.Big, Filled().Big);
}

TEST(JsonRecordTest, TextsThatAreNotValidUtf8AreWrittenAsValidJson) {
  Record record;
  // The length 18 counts bytes, not characters. The text mixes a stray FF, a three-byte sequence
  // missing its last byte, a control character and one valid four-byte character.
  record.Text = std::string("ok \xFF end \xE2\x82 \x01 \xF0\x9F\x83\x8F", 18);
  std::string text = platform::ToJsonText(record);
  ASSERT_TRUE(nlohmann::json::accept(text)) << text;
  Record copy;
  platform::OverwriteFromJsonText(text, copy);
  // Each undecodable byte becomes its own U+FFFD (EF BF BD), so the cut sequence E2 82 yields two.
  // The control character and the valid character come through unchanged.
  EXPECT_EQ(copy.Text, "ok \xEF\xBF\xBD end \xEF\xBF\xBD\xEF\xBF\xBD \x01 \xF0\x9F\x83\x8F");
}

TEST(JsonRecordTest, EscapesReadBackToTheirCharacters) {
  Record record;
  // In the raw string the backslashes reach the reader as they stand. The pair d83c, dccf combines
  // to U+1F0CF, which is F0 9F 83 8F in UTF-8, and 00e9 becomes the two bytes C3 A9.
  platform::OverwriteFromJsonText(R"({"Text":"\"\\\/\b\f\n\r\t\u00e9\ud83c\udccf"})", record);
  EXPECT_EQ(record.Text, "\"\\/\b\f\n\r\t\xC3\xA9\xF0\x9F\x83\x8F");
}
