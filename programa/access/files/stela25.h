// STELA25: a user's work copy of the campaigns.
#pragma once

#include <algorithm>

#include "programa/access/access_settings.h"
#include "programa/access/files/stela08.h"

namespace stel {

// Agrees with SmsCampaign up to UseClientList; after that it is shorter.
struct SmsCampaignCopy {
  SmsCampaignCopy() : SmsCampaignCopy(SmsCampaign()) {}
  explicit SmsCampaignCopy(const SmsCampaign& campaign)
      : head(ViewOf(campaign)), ClientListFile(campaign.ClientListFile) {}

  SmsCampaign Campaign() const {
    SmsCampaign campaign;
    std::ranges::copy(head.view(), BytesOf(campaign).begin());
    campaign.ClientListFile = ClientListFile;
    return campaign;
  }

  Text<offsetof(SmsCampaign, UseClientList) + sizeof(Flag)> head;
  Unused<8> gap;
  Text<25> ClientListFile;
  Unused<21> tail;
};
static_assert(sizeof(SmsCampaignCopy) == 1467);
STEL_FIELD_AT(SmsCampaignCopy, ClientListFile, 1422);

inline constexpr AccessSettings kStela25{.id = "Stela25",
                                         .record_length = sizeof(SmsCampaignCopy),
                                         .key_buffers = 1,
                                         .work_copy = "Stela25"};

}  // namespace stel
