#include "programa/campaigns/calendar.h"

#include <algorithm>
#include <string>

#include "programa/campaigns/criteria.h"

namespace stel {

bool CampaignCalendar(const SmsCampaign& campaign, const CalendarFacts& facts) {
  if (IsSet(campaign.Disabled) || IsYes(campaign.Suspended)) return false;
  if (IsSet(campaign.UseRunDateLimit) && facts.past_run_date_limit) return false;

  // Any weekday flag at all, even an "N", puts the month lists out of play.
  if (AnySet(campaign.WeekdayFlags))
    return IsYes(ItemNumbered(campaign.WeekdayFlags, facts.weekday));
  if (!AnySet(campaign.MonthDays)) return true;

  const MonthSlot slot = ItemNumbered(campaign.MonthDays, MonthOf(facts.today));
  return slot.view().starts_with("TODOS LOS DIAS") || MatchMonthDayList(slot, DayOf(facts.today));
}

bool MatchMonthDayList(const MonthSlot& slot, const Digits<2>& day) {
  constexpr std::size_t kScannedLength = 60;
  constexpr std::size_t kNumberLength = 6;
  std::string digits;
  for (const char c : slot.view().substr(0, kScannedLength)) {
    if (IsDigit(c)) digits += c;
    if (c != ',') continue;
    // Digits beyond six stay, and lead the next number.
    const std::size_t start = digits.size() - std::min(digits.size(), kNumberLength);
    if (ParseDigits(std::string_view(digits).substr(start)) == day.value()) return true;
    digits.resize(start);
  }
  return false;
}

}  // namespace stel
