/*
 * Calls the date routines and a loan file through the program table, against worked dates and a
 * key spelt out byte by byte.
 */
#include <gtest/gtest.h>

#include "tests/support/institution.h"

namespace stel {
namespace {

TEST(SiblingRoutines, CountCalendarDaysAndWeekdays) {
  Installation site;
  // February 26 to March 1 is 4 days in a leap year; 46 years overflow four digits and give 9999;
  // February 30 gives zeros. Monday is 1.
  const std::tuple<Date, Date, Digits<4>, Digits<1>> kCases[] = {
      {"20240226", "20240301", "0004", "1"},
      {"20251228", "20260101", "0004", "7"},
      {"19800101", "20260101", "9999", "2"},
      {"20260230", "20260301", "0000", "0"}};
  for (auto [first, second, days, weekday] : kCases) {
    Digits<4> counted = "1234";
    Digits<1> found;
    site.programs.Call(kDaysBetween, site.common, first, second, counted);
    site.programs.Call(kWeekday, site.common, first, found);
    EXPECT_EQ(Join(counted, found), Join(days, weekday)) << first.view();
  }
}

TEST(SiblingFiles, FindALoanByTheBytesOfKey1) {
  Institution site;
  site.Add(Loan(7));
  std::string key =
      "0001"
      "00"
      "00000007"
      "0100022026000001"
      "101";
  LoanRecord loan;
  ASSERT_TRUE(site.programs.GetEqual(kOcrea38, loan, {1, key}).found());
  EXPECT_EQ(ViewOf(loan), ViewOf(Loan(7)));
}

}  // namespace
}  // namespace stel
