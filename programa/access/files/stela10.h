// STELA10: the pairs of loan codes that a campaign is restricted to, if it has any.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

struct CampaignLoanCodeEntry {
  Text<4> Company;
  Text<40> CampaignId;
  Text<2> CodeA;
  Text<4> CodeB;
  Unused<21> tail;
};
static_assert(sizeof(CampaignLoanCodeEntry) == 71);

inline constexpr AccessSettings kStela10{.id = "Stela10",
                                         .record_length = sizeof(CampaignLoanCodeEntry),
                                         .on_lock = OnLock::kBoundedRetry};
static_assert(kStela10.keys()[0].length() == offsetof(CampaignLoanCodeEntry, tail));

}  // namespace stel
