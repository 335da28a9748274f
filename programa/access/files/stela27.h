// STELA27: a user's work copy of the campaigns' lists of products.
#pragma once

#include "programa/access/access_settings.h"
#include "programa/access/files/stela18.h"

namespace stel {

inline constexpr AccessSettings kStela27{
    .id = "Stela27", .record_length = sizeof(CampaignProductEntry), .work_copy = "Stela27"};

}  // namespace stel
