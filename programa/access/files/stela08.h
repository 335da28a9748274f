// STELA08: the SMS campaigns of every company.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "programa/access/access_settings.h"
#include "programa/common/business_fields.h"

namespace stel {

// The days of one month: blanks, "TODOS LOS DIAS", or day numbers each followed by a comma.
using MonthSlot = Text<80>;

// A campaign, in either of its two layouts: the shared file's, and the shorter one of a user's work
// copy (stela25.h). They differ only in the lengths of the two gaps behind the client-list flag, so
// a field added to one is in the other. A field carved out of `gap2` shrinks it in both.
template <std::size_t kGapLength, std::size_t kTailLength>
struct CampaignRecord {
  CampaignRecord() = default;

  // The same campaign in the other layout. Every field is taken, and no unused byte matters.
  template <std::size_t kOtherGap, std::size_t kOtherTail>
  explicit CampaignRecord(const CampaignRecord<kOtherGap, kOtherTail>& other);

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
  Unused<kGapLength> gap2;
  Text<25> ClientListFile;  // In the external folder; blank for none.
  Unused<kTailLength> tail;
};

using SmsCampaign = CampaignRecord<11, 22>;

static_assert(sizeof(SmsCampaign) == 1471);
STEL_FIELD_AT(SmsCampaign, MonthDays, 70);
STEL_FIELD_AT(SmsCampaign, AgeMin, 1037);
STEL_FIELD_AT(SmsCampaign, MessageText, 1093);
STEL_FIELD_AT(SmsCampaign, UseClientList, 1413);
STEL_FIELD_AT(SmsCampaign, ClientListFile, 1425);

template <std::size_t kGapLength, std::size_t kTailLength>
template <std::size_t kOtherGap, std::size_t kOtherTail>
CampaignRecord<kGapLength, kTailLength>::CampaignRecord(
    const CampaignRecord<kOtherGap, kOtherTail>& other) {
  using Other = CampaignRecord<kOtherGap, kOtherTail>;
  // Up to the gap, every field lies at the same place in both layouts.
  constexpr std::size_t kHead = offsetof(CampaignRecord, gap2);
  static_assert(offsetof(Other, gap2) == kHead);
  // Between the gap and the tail, every field keeps its place behind the gap.
  constexpr std::size_t kMiddle = offsetof(CampaignRecord, tail) - kHead - kGapLength;
  static_assert(offsetof(Other, tail) - kHead - kOtherGap == kMiddle);

  const std::string_view from = ViewOf(other);
  const Bytes to = BytesOf(*this);
  std::ranges::copy(from.substr(0, kHead), to.begin());
  std::ranges::copy(from.substr(kHead + kOtherGap, kMiddle), to.begin() + kHead + kGapLength);
}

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
