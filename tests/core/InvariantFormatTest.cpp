/*
 * Checks that whole numbers get comma groups whatever the C locale is, and that the two patterns
 * differ only for zero, which the second one leaves empty.
 */
#include "core/InvariantFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <locale>

namespace {

TEST(InvariantFormatTest, GroupedNumbersFollowBothPatterns) {
  struct Case {
    long long value;
    const char* withZero;  // "#,##0"
    const char* hashOnly;  // "#,###"
  };
  // LLONG_MIN has no positive counterpart in its type, so code that negates first and formats
  // afterwards would overflow on it.
  const Case cases[] = {
      {0, "0", ""},
      {7, "7", "7"},
      {999, "999", "999"},
      {1000, "1,000", "1,000"},
      {1234567, "1,234,567", "1,234,567"},
      {-1234, "-1,234", "-1,234"},
      {-999, "-999", "-999"},
      {INT_MAX, "2,147,483,647", "2,147,483,647"},
      {LLONG_MIN, "-9,223,372,036,854,775,808", "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InvariantFormat::GroupedNumber(c.value), c.withZero) << c.value;
    EXPECT_EQ(InvariantFormat::GroupedNumberOrEmpty(c.value), c.hashOnly) << c.value;
  }
}

TEST(InvariantFormatTest, MachineLocaleDoesNotChangeNumbers) {
  // A locale with "." groups must not leak into the texts players see.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // Copied because a later setlocale call may overwrite the text behind the returned pointer.
  std::string saved = previous ? previous : "C";
  // Machines without the German locale use the plain UTF-8 one.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) std::setlocale(LC_ALL, "C.UTF-8");
  EXPECT_EQ(InvariantFormat::GroupedNumber(1234567), "1,234,567");
  std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
