// Whether a campaign runs today.
#pragma once

#include "programa/access/files/stela08.h"
#include "programa/common/dates.h"

namespace stel {

struct CalendarFacts {
  Date today;         // By the clock, not the process date.
  Digits<1> weekday;  // Of the start of the run: the place of its flag, from 1.
  bool past_run_date_limit = false;
};

// The hour and minute of sending play no part.
bool CampaignCalendar(const SmsCampaign& campaign, const CalendarFacts& facts);

// Whether the day is in a list such as "1,15,". A number counts only when a comma follows it
// within the first 60 characters; anything but digits and commas is passed over.
bool MatchMonthDayList(const MonthSlot& slot, const Digits<2>& day);

}  // namespace stel
