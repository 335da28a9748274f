// STELA07: the contact history, one row for each message. A row keeps its campaign from ever
// reaching that number again.
#pragma once

#include <cstdint>

#include "programa/access/access_settings.h"
#include "programa/common/dates.h"

namespace stel {

struct ContactHistoryRow {
  stel::Text<4> Company;
  stel::Text<8> MemberNo;
  stel::Date Date;
  stel::Time Time;
  stel::Text<16> LoanRef;
  Digits<17> Counters;
  Digits<8> Sequence;  // Tells apart rows that agree in all before it.
  stel::Text<1> Kind;
  stel::Text<280> Text;  // The campaign's text, placeholders and all.
  Unused<20> gap1;
  stel::Text<40> CampaignId;
  stel::Text<15> Phone;  // Ten characters, then blanks.
  Packed<9> Amount1;
  Packed<9> Amount2;
  stel::Text<1> State;
  Packed<8> EntryTime;
  Packed<8> EntryDate;
};
static_assert(sizeof(ContactHistoryRow) == 446);
STEL_FIELD_AT(ContactHistoryRow, CampaignId, 371);
STEL_FIELD_AT(ContactHistoryRow, Amount1, 426);

// Key 3: has this campaign reached this number?
struct ContactKey {
  static constexpr std::uint16_t kKeyNumber = 3;

  Text<4> Company;
  Text<40> CampaignId;
  Text<15> Phone;
};

inline constexpr AccessSettings kStela07{
    .id = "Stela07", .record_length = sizeof(ContactHistoryRow), .key_buffers = 4};
static_assert(kStela07.keys()[0].length() == offsetof(ContactHistoryRow, Kind));
static_assert(kStela07.keys()[ContactKey::kKeyNumber].length() == sizeof(ContactKey));

}  // namespace stel
