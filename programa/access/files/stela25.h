// STELA25: a user's work copy of the campaigns.
#pragma once

#include "programa/access/access_settings.h"
#include "programa/access/files/stela08.h"

namespace stel {

// The campaign with less room behind its client-list flag. SmsCampaign and this convert into each
// other field for field.
using SmsCampaignCopy = CampaignRecord<8, 21>;
static_assert(sizeof(SmsCampaignCopy) == 1467);
STEL_FIELD_AT(SmsCampaignCopy, ClientListFile, 1422);

inline constexpr AccessSettings kStela25{.id = "Stela25",
                                         .record_length = sizeof(SmsCampaignCopy),
                                         .key_buffers = 1,
                                         .work_copy = "Stela25"};

}  // namespace stel
