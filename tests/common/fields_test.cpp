/*
 * Pins the byte-level rules of the fixed-width fields: how they sort, carry, pack digits and
 * signs, and which dates count as real.
 */
#include "programa/common/fields.h"

#include <gtest/gtest.h>

#include "programa/common/call_fields.h"
#include "programa/common/dates.h"

namespace stel {
namespace {

using namespace std::string_view_literals;

TEST(Fields, TextComparesAsUnsignedBytes) {
  EXPECT_LT(Text<2>("Z"), Text<2>("\xD1"));
  EXPECT_LT(Digits<4>("    "), Digits<4>());
}

TEST(Fields, DigitsCarryAndSayWhenTheyRunOver) {
  Digits<3> number(199);
  EXPECT_TRUE(number.Increment());
  EXPECT_EQ(number, "200");
  number = "999";
  EXPECT_FALSE(number.Increment());
  EXPECT_EQ(Digits<3>(" 12").value(), std::nullopt);
}

TEST(Fields, PackedDecimals) {
  EXPECT_EQ(Packed<8>(20260315).view(), "\x02\x02\x60\x31\x5F"sv);
  // The sv suffix keeps the length; a plain C string would end at the first zero byte.
  EXPECT_EQ(Packed<9>().view(), "\0\0\0\0\x0F"sv);
  EXPECT_EQ(Packed<15>(-999999999999999).value(), -999999999999999);

  // The last half-byte is the sign: C is plus, D and B are minus. A 4 or a blank's 0 there, or an
  // A among the digits, gives no value.
  const std::pair<std::string_view, std::optional<std::int64_t>> kCases[] = {
      {"\x12\x3C", 123},          {"\x12\x3D", -123},         {"\x12\x3B", -123},
      {"\x12\x34", std::nullopt}, {"\x1A\x3C", std::nullopt}, {"  ", std::nullopt}};
  for (const auto& [bytes, value] : kCases) EXPECT_EQ(ParsePacked(bytes), value) << bytes;
}

TEST(Fields, OpenModesCarryTheirSignInTheLastDigit) {
  EXPECT_EQ(OpenModeOf("000"), 0);
  // An r is 0x72 and a y 0x79: the low half-byte is the digit, and the high one makes the whole
  // number negative.
  EXPECT_EQ(OpenModeOf("00r"), -2);
  EXPECT_EQ(OpenModeOf("01y"), -19);
  EXPECT_NE(OpenModeOf("   "), 0);
}

TEST(Dates, OnlyRealDaysAreInTheCalendar) {
  EXPECT_TRUE(CalendarDay("20240229"));
  for (const Date& date :
       {Date("20260229"), Date("20261301"), Date("00000101"), Date("2026 101")}) {
    EXPECT_FALSE(CalendarDay(date)) << date.view();
  }
}

}  // namespace
}  // namespace stel
