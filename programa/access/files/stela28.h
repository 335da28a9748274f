// STELA28: a user's work copy of the campaigns' lists of loans.
#pragma once

#include "programa/access/access_settings.h"
#include "programa/access/files/stela19.h"

namespace stel {

inline constexpr AccessSettings kStela28{
    .id = "Stela28", .record_length = sizeof(CampaignLoanEntry), .work_copy = "STELA28"};

}  // namespace stel
