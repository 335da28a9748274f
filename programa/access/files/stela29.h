// STELA29: a user's work copy of the campaigns' lists of clients.
#pragma once

#include "programa/access/access_settings.h"
#include "programa/access/files/stela24.h"

namespace stel {

inline constexpr AccessSettings kStela29{
    .id = "Stela29", .record_length = sizeof(CampaignClientEntry), .work_copy = "STELA29"};

}  // namespace stel
