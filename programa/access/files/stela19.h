// STELA19: the loans that a campaign may be restricted to.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

struct CampaignLoanEntry {
  Text<4> Company;
  Text<40> CampaignId;
  Text<10> LoanCode;
  Unused<21> tail;
};
static_assert(sizeof(CampaignLoanEntry) == 75);

inline constexpr AccessSettings kStela19{.id = "Stela19",
                                         .record_length = sizeof(CampaignLoanEntry)};
static_assert(kStela19.keys()[0].length() == offsetof(CampaignLoanEntry, tail));

}  // namespace stel
