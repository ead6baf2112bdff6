#include <gtest/gtest.h>

#include <string>

#include "platform/bidi/Bidi.h"

using namespace platform;

// Texts are logical order in, display order (left to right on screen) out.
TEST(RTLGetText, ReordersHebrewWithNumbersMarkupAndMixedRuns) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"word", "שלום", "םולש"},
      {"two words", "שלום עולם", "םלוע םולש"},
      {"number keeps its digit order", "יש 123 נקודות", "תודוקנ 123 שי"},
      {"decimal point stays inside the number", "זמן 2.5 שניות", "תוינש 2.5 ןמז"},
      {"digit groups are separated", "יש 567,234,1 מטבעות", "תועבטמ 1,234,567 שי"},
      {"reversed groups alone read right", "567,234,1", "1,234,567"},
      {"latin run stays whole", "שלום Hello World 2024", "Hello World 2024 םולש"},
      {"brackets are mirrored", "שלום (עולם)", "(םלוע) םולש"},
      {"mirrored colour markup becomes markup", "שיא: >color/<567,234,1>fff#=color<",
       "<color=#fff>1,234,567</color> :איש"},
      {"mirrored sprite markup becomes markup", "קיבלת >0=sprite< 50", "50 <sprite=0> תלביק"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RTL::GetText(c.input, false, false, 0, false), c.expected) << c.name;
}

TEST(RTLGetText, FlagsChangeTheResult) {
  // keepLtrClean: the standard algorithm, digit groups stay one number and markup keeps its place.
  EXPECT_EQ(RTL::GetText("יש 1,234", false, false, 0, true), "1,234 שי");
  EXPECT_EQ(RTL::GetText("יש 1,234", false, false, 0, false), "234,1 שי");
  // isLtrText: the paragraph runs left to right, only the Hebrew run turns.
  EXPECT_EQ(RTL::GetText("Hello שלום world", false, true, 0, false), "Hello םולש world");
  EXPECT_EQ(RTL::GetText("Hello שלום world", false, false, 0, false), "world םולש Hello");
  // convertNumbers: Arabic-Indic digits, still in reading order.
  EXPECT_EQ(RTL::GetText("שלום 12", true, false, 0, false), "\u0661\u0662 םולש");
  // Non-right-to-left text in a right-to-left paragraph: letters keep their order.
  EXPECT_EQ(RTL::GetText("abc123", false, false, 0, false), "abc123");
}

TEST(RTLGetText, WrapsIntoLinesBeforeReordering) {
  // Each line is reordered on its own, so the first words stay on the first line.
  EXPECT_EQ(RTL::GetText("אחד שתיים שלוש", false, false, 9, false), "םייתש דחא\nשולש");
  EXPECT_EQ(RTL::GetText("אחד שתיים שלוש", false, false, 8, false), "דחא\nםייתש\nשולש");
  // Existing line breaks are kept; a word longer than the width is cut.
  EXPECT_EQ(RTL::GetText("אב\nגד", false, false, 0, false), "בא\nדג");
  EXPECT_EQ(RTL::GetText("אבגדה", false, false, 2, false), "בא\nדג\nה");
  EXPECT_EQ(RTL::GetText("אב\r\nגד", false, false, 0, false), "בא\nדג");
  EXPECT_EQ(RTL::GetText("א", false, false, -3, false), "א");
}

TEST(RTLGetText, BadInputNeverBreaks) {
  // Invalid UTF-8 becomes replacement characters; lone marks and controls pass.
  std::string out = RTL::GetText("\xff\xfe שלום \xc3", false, false, 0, false);
  EXPECT_NE(out.find("םולש"), std::string::npos);
  EXPECT_NE(out.find("\xEF\xBF\xBD"), std::string::npos);
  EXPECT_EQ(RTL::GetText(std::string(3, '\0'), false, false, 0, false), std::string(3, '\0'));
  EXPECT_EQ(RTL::GetText("\u202E\u200F", false, false, 0, false), "");
  std::string longText;
  for (int i = 0; i < 2000; ++i) longText += "שלום 12, ";
  EXPECT_FALSE(RTL::GetText(longText, true, false, 17, false).empty());
}

TEST(RTLGetText, ArabicIsShapedAndReordered) {
  // Joined letters turn into presentation forms (U+FExx), still right to left.
  std::string out = RTL::GetText("سلام", false, false, 0, false);
  EXPECT_TRUE(ContainsRightToLeft(out));
  EXPECT_NE(out.find("\xEF\xBB"), std::string::npos) << out;
}

TEST(BidiReorderLine, ParagraphDirectionFromFirstStrongCharacter) {
  struct Case {
    std::string input, expected;
  };
  const Case cases[] = {
      {"plain text (1, 2)", "plain text (1, 2)"},
      {"Hello שלום", "Hello םולש"},
      {"שלום world", "world םולש"},
      {"(שלום)", "(םולש)"},
      {"123 שלום", "םולש 123"},
      {"יש 1,234 <b>", "<b> 1,234 שי"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(BidiReorderLine(c.input), c.expected) << c.input;
}

TEST(ContainsRightToLeft, DetectsHebrewAndArabicOnly) {
  EXPECT_TRUE(ContainsRightToLeft("abc ש"));
  EXPECT_TRUE(ContainsRightToLeft("سلام"));
  EXPECT_FALSE(ContainsRightToLeft("abc 123 日本語 Привет"));
  EXPECT_FALSE(ContainsRightToLeft("\xff\xd7"));
}
