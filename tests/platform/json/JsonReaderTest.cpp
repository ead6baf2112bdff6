// The pull reader accepts exactly the JSON texts that nlohmann-json accepts.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "platform/json/JsonReader.h"

TEST(JsonReaderTest, AcceptsWhatAStrictParserAccepts) {
  // No verdicts are listed: nlohmann-json supplies them. Bytes that are invalid UTF-8 are written
  // with C++ escapes, while the raw strings pass their backslashes on to the parser.
  const std::string texts[] = {
      "0", "-0", "-1.5e+3", "1E-2", "01", "1.", ".5", "-", "1e", "+1", "1.5e", "--1", "0x10",
      "true", "false", "null", "tru", "nul", "True",
      R"("")", R"("a\"b")", R"("\u12")", R"("\x")", "\"\t\"", R"("\uD83C\uDCCF")", R"("\uDCCF")", R"("\uD83C")",
      "\"\xC0\xAF\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"", "\"\xE2\x82\xAC\"",
      "[]", "[1,2]", "[1,]", "[,1]", "[1 2]", "[", "]",
      "{}", R"({"a":1})", R"({"a":1,})", R"({"a"})", R"({a:1})", R"({"a":1 "b":2})", R"({"a":[{"b":{}}]})",
      " \t\r\n{ } \n", "{} {}", "", "   ", "\xEF\xBB\xBF{}", "\xEF\xBB\xBF",
      "[1e400]", "[-1e400]", "[1e-400]", "[123456789012345678901234567890]",
  };
  for (const std::string& text : texts)
    EXPECT_EQ(platform::IsValidJson(text), nlohmann::json::accept(text)) << "text: " << text;
}

TEST(JsonReaderTest, DeepNestingIsRefusedInsteadOfExhaustingTheStack) {
  // No comparison with nlohmann-json here, since the depth limit is the reader's own. The text is
  // well formed, so depth is the sole reason to refuse it.
  std::string deep(100000, '[');
  EXPECT_FALSE(platform::IsValidJson(deep + std::string(100000, ']')));
  // Exactly MaxDepth levels must still pass, which pins the limit against an off-by-one.
  std::string allowed(platform::JsonReader::MaxDepth, '[');
  EXPECT_TRUE(platform::IsValidJson(allowed + std::string(platform::JsonReader::MaxDepth, ']')));
}

TEST(JsonReaderTest, ErrorsNameTheOffset) {
  platform::JsonReader reader(R"({"a":tru})");
  // The reader is pulled by hand: enter the object, fetch the member name, then ask for the value.
  reader.BeginObject();
  std::string key;
  ASSERT_TRUE(reader.NextMember(key));
  EXPECT_EQ(key, "a");
  try {
    reader.ReadBool();
    FAIL() << "no error";
  } catch (const platform::JsonReadError& error) {
    // The offset is where the value starts, counted from 0: the t of "tru" is at 5, although the
    // mismatch shows at 8.
    EXPECT_STREQ(error.what(), "JSON: expected true or false at offset 5");
  }
}
