// STELA08: the SMS campaigns of every company.
#pragma once

#include <array>
#include <cstdint>

#include "programa/access/access_settings.h"
#include "programa/common/business_fields.h"

namespace stel {

// The days of one month: blanks, "TODOS LOS DIAS", or day numbers each followed by a comma.
using MonthSlot = Text<80>;

struct SmsCampaign {
  Text<4> Company;
  Text<40> CampaignId;
  Text<2> KeyCode;     // Decides the order in which a company's campaigns run.
  Flag Suspended;      // By "S".
  Digits<2> SendHour;  // No generator waits for the hour or the minute.
  Digits<2> SendMinute;
  std::array<Flag, 6> CategoryFlags;
  std::array<Flag, 5> RatingFlags;
  std::array<Flag, 7> WeekdayFlags;  // By "S".
  std::array<MonthSlot, 12> MonthDays;
  Flag ClientKindFlag2;
  Flag ClientKindFlag1;
  std::array<Flag, 5> ClientTypeFlags;
  Digits<4> AgeMin;
  Digits<4> AgeMax;
  Flag BirthdayOnly;
  Flag Disabled;
  Flag LoanScanA;
  Flag LoanScanB;
  Digits<4> InstDaysAfterMin;  // Days since the first open installment.
  Digits<4> InstDaysAfterMax;
  Digits<4> InstDaysBeforeMin;  // Days until it.
  Digits<4> InstDaysBeforeMax;
  Digits<4> DaysToLoanDateMin;
  Digits<4> DaysToLoanDateMax;
  Digits<4> DaysSinceLoanDateMin;
  Digits<4> DaysSinceLoanDateMax;
  Digits<4> PercentMin;
  Digits<4> PercentMax;
  Flag ClientFieldTest;
  Flag UseRunDateLimit;
  Flag UseProductList;    // By "S".
  Flag UseLoanList;       // By "S".
  Text<280> MessageText;  // Its first 200 characters are the template.
  Unused<40> gap1;
  Flag UseClientList;  // By "S".
  Unused<11> gap2;
  Text<25> ClientListFile;  // In the external folder; blank for none.
  Unused<22> tail;
};
static_assert(sizeof(SmsCampaign) == 1471);
STEL_FIELD_AT(SmsCampaign, MonthDays, 70);
STEL_FIELD_AT(SmsCampaign, AgeMin, 1037);
STEL_FIELD_AT(SmsCampaign, MessageText, 1093);
STEL_FIELD_AT(SmsCampaign, UseClientList, 1413);
STEL_FIELD_AT(SmsCampaign, ClientListFile, 1425);

// Key 1: the order of running.
struct CampaignRunKey {
  static constexpr std::uint16_t kKeyNumber = 1;

  Text<4> Company;
  Text<2> KeyCode;
  Text<40> CampaignId;
};

inline constexpr AccessSettings kStela08{
    .id = "Stela08", .record_length = sizeof(SmsCampaign), .key_buffers = 1};
static_assert(kStela08.keys()[0].length() == offsetof(SmsCampaign, KeyCode));
static_assert(kStela08.keys()[CampaignRunKey::kKeyNumber].length() == sizeof(CampaignRunKey));

}  // namespace stel
