// STELA24: the clients that a campaign may be restricted to.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

struct CampaignClientEntry {
  Text<4> Company;
  Text<40> CampaignId;
  Text<7> ClientCode;
  Unused<21> tail;
};
static_assert(sizeof(CampaignClientEntry) == 72);

inline constexpr AccessSettings kStela24{.id = "Stela24",
                                         .record_length = sizeof(CampaignClientEntry)};
static_assert(kStela24.keys()[0].length() == offsetof(CampaignClientEntry, tail));

}  // namespace stel
