// Dates and times as records hold them. Dates order by time when compared as characters.
#pragma once

#include <chrono>
#include <optional>

#include "programa/common/fields.h"

namespace stel {

using Date = Digits<8>;  // YYYYMMDD
using Time = Digits<8>;  // HHMMSScc

struct Timestamp {
  Date date;
  Time time;
};

constexpr Digits<4> YearOf(const Date& date) { return date.Head<4>(); }
constexpr Digits<4> MonthAndDayOf(const Date& date) { return date.Tail<4>(); }
constexpr Digits<2> MonthOf(const Date& date) { return MonthAndDayOf(date).Head<2>(); }
constexpr Digits<2> DayOf(const Date& date) { return date.Tail<2>(); }

// DD/MM/YYYY. The characters are moved as they are, date or not.
constexpr Text<10> EditedDate(const Date& date) {
  constexpr Text<1> kSlash = "/";
  return Join(DayOf(date), kSlash, MonthOf(date), kSlash, YearOf(date));
}

// HH:MM.
constexpr Text<5> EditedTime(const Time& time) {
  return Join(time.Head<2>(), Text<1>(":"), time.Head<4>().Tail<2>());
}

// Nothing for a date that no calendar has.
constexpr std::optional<std::chrono::sys_days> CalendarDay(const Date& date) {
  if (!date.value() || YearOf(date).zero()) return std::nullopt;
  const std::chrono::year_month_day day{
      std::chrono::year(static_cast<int>(*YearOf(date).value())),
      std::chrono::month(static_cast<unsigned>(*MonthOf(date).value())),
      std::chrono::day(static_cast<unsigned>(*DayOf(date).value()))};
  if (!day.ok()) return std::nullopt;
  return day;
}

}  // namespace stel
