// STELA18: the products that a campaign may be restricted to.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

struct CampaignProductEntry {
  Text<4> Company;
  Text<40> CampaignId;
  Text<4> ProductCode;
  Unused<21> tail;
};
static_assert(sizeof(CampaignProductEntry) == 69);

inline constexpr AccessSettings kStela18{.id = "Stela18",
                                         .record_length = sizeof(CampaignProductEntry)};
static_assert(kStela18.keys()[0].length() == offsetof(CampaignProductEntry, tail));

}  // namespace stel
