// The checks of typed text: the e-mail grammar's accept and reject table (scripts, IPv4 parts, label
// and top-level-domain shapes, bad UTF-8), characters outside the basic plane, and room codes.
#include <gtest/gtest.h>

#include <string>

#include "ui/account/LoginView.h"
#include "ui/account/UserTextChecks.h"

namespace {

// Runs the account text checks over small tables of literals and compares each answer with the one
// written beside the input. E-mail cases carry a reason that is printed only when a row fails, so
// a broken rule names itself. The login-field test then goes through LoginView, which separates an
// empty field from a malformed one. The last two tests cover removal of characters and the length
// and shape of room codes. The tests share no state.
struct EmailCase {
  const char* text;
  bool accepted;
  const char* why;
};

TEST(UserTextChecks, EmailAddressesFollowTheGrammar) {
  // Several rows work in pairs, so change them together. A single character before the at sign
  // passes only as a Latin letter: "d" is accepted, while "ד", "5" and "-" are not, yet "ד.ן"
  // passes because it has two dotted groups. The IPv4 rows bound each part at 255 and allow
  // leading zeros, as in "010".
  const EmailCase cases[] = {
      {"dana@mavo.io", true, "plain address, two-letter top-level domain"},
      {"dana.levi@mail.mavo.com", true, "dotted local part and domain"},
      {"d@mavo.com", true, "one Latin letter"},
      {"d_1-x@mavo.info", true, "word characters and hyphen, four-letter top-level domain"},
      {"user@192.168.0.255", true, "IPv4 domain"},
      {"user@0.0.0.0", true, "IPv4 zeros"},
      {"user@010.199.249.250", true, "IPv4 three-digit parts in every branch"},
      {"דנה@mavo.com", true, "Hebrew letters are word characters"},
      {"ד.ן@mavo.com", true, "dotted Hebrew groups"},
      {"имя@mavo.com", true, "Cyrillic"},
      {"名字@mavo.com", true, "CJK"},
      {"dana@ma_vo.com", true, "underscore inside a label"},
      {"dana@mavo.museum", false, "six-letter top-level domain"},
      {"dana.mavo.com", false, "no at sign"},
      {"dana@@mavo.com", false, "two at signs"},
      {"user@192.168.0.256", false, "IPv4 part above 255"},
      {"user@192.168.300.1", false, "IPv4 part above 255"},
      {"user@1.2.3", false, "three numbers and no top-level domain"},
      {"ד@mavo.com", false, "one non-Latin letter"},
      {"5@mavo.com", false, "one digit"},
      {"-@mavo.com", false, "one hyphen"},
      {".dana@mavo.com", false, "leading dot"},
      {"dana.@mavo.com", false, "trailing dot"},
      {"da..na@mavo.com", false, "empty group"},
      {"dana@1mavo.com", false, "label starting with a digit"},
      {"dana@m.com", false, "one-character label"},
      {"dana@mavo.c", false, "one-letter top-level domain"},
      {"dana@mavo.c0m", false, "digit in the top-level domain"},
      {"dana@mavo.קום", false, "non-Latin top-level domain"},
      {"dana@mavo", false, "no top-level domain"},
      {"da na@mavo.com", false, "space"},
      {"dana@mavo.com\n", false, "trailing line break"},
      {"dana+tag@mavo.com", false, "plus sign"},
      {"@mavo.com", false, "empty local part"},
      {"dana@", false, "empty domain"},
      {"\xff\xfe@mavo.com", false, "bad UTF-8"},
      {"da\xc3@mavo.com", false, "cut UTF-8 sequence"},
  };
  for (const auto& c : cases) EXPECT_EQ(UserTextChecks::MatchesEmailPattern(c.text), c.accepted) << c.text << ": " << c.why;

  // 245 letters plus the 9 characters of "@mavo.com" sit exactly on the limit; the second check
  // adds one letter, so length is the only reason left to refuse it.
  const std::string longest = std::string(245, 'a') + "@mavo.com";  // 254 characters
  EXPECT_TRUE(UserTextChecks::MatchesEmailPattern(longest));
  EXPECT_FALSE(UserTextChecks::MatchesEmailPattern("a" + longest)) << "longer than any address";
}

TEST(UserTextChecks, FieldStatusOfTheLoginFields) {
  using Status = LoginView::FieldStatus;
  EXPECT_EQ(LoginView::ValidateEmail(""), Status::Empty);
  EXPECT_EQ(LoginView::ValidateEmail("dana@mavo.io"), Status::OK);
  EXPECT_EQ(LoginView::ValidateEmail("dana"), Status::Invalid);
  EXPECT_EQ(LoginView::ValidatePassword(""), Status::Empty);
  // A single space is a password like another: it is not trimmed and so does not count as empty.
  EXPECT_EQ(LoginView::ValidatePassword(" "), Status::OK);
  EXPECT_EQ(LoginView::ValidateFullName(""), Status::Empty);
  EXPECT_EQ(LoginView::ValidateFullName("דנה"), Status::OK);
}

TEST(UserTextChecks, CharactersOutsideTheBasicPlaneAreDropped) {
  const struct {
    // A hex escape swallows every hex digit after it, so text that follows an escaped byte must
    // start with another character, such as the "z" in "a\xffz"; an "a" there would become part of
    // the escape.
    const char* in;
    const char* out;
  } cases[] = {
      {"Dana", "Dana"},
      {"Dana \xF0\x9F\x98\x80", "Dana "},          // emoji
      {"\xF0\x9F\x8E\xB2Mavo\xF0\x9F\x8E\xB2", "Mavo"},
      {"דנה", "דנה"},                               // Hebrew stays, in typed order
      {"名字\xF0\xA0\x80\x80", "名字"},               // a supplementary-plane ideograph
      {"a\xED\xA0\x80z", "az"},                     // an encoded lone surrogate
      {"a\xffz", "az"},                             // not UTF-8
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UserTextChecks::RemoveCharactersOutsideBasicPlane(c.in), c.out) << c.in;
}

TEST(UserTextChecks, RoomCodesAreExactlyTheConfiguredDigits) {
  // The argument is an exclusive maximum: 1000000 makes 999999 the largest code, hence 6 digits,
  // and 10000 makes it 9999, hence 4.
  EXPECT_EQ(UserTextChecks::RoomCodeLength(1000000), 6);
  EXPECT_EQ(UserTextChecks::RoomCodeLength(10000), 4);
  EXPECT_EQ(UserTextChecks::RoomCodeLength(500000), 6) << "digits of the largest code below the maximum";
  EXPECT_EQ(UserTextChecks::RoomCodeLength(0), 1) << "a broken setting still gives a usable length";
  // Codes are text, so leading zeros count towards the length. " 12345", "-12345" and the
  // Arabic-Indic digits are all six characters long, so they prove that each character must be an
  // ASCII digit.
  const struct {
    const char* code;
    bool ok;
  } cases[] = {{"004217", true}, {"999999", true}, {"12345", false}, {"1234567", false},
               {"12a456", false}, {" 12345", false}, {"-12345", false}, {"١٢٣٤٥٦", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(UserTextChecks::IsRoomCode(c.code, 6), c.ok) << c.code;
}

}  // namespace
