// STELA36: the states of savings accounts that a user's campaign admits.
#pragma once

#include <array>

#include "programa/access/access_settings.h"

namespace stel {

struct CampaignSavingsStates {
  Text<4> Company;
  Text<40> CampaignId;
  Text<2> Code1;
  Text<2> Code2;
  Text<2> Code3;
  Text<2> Code4;
  Text<2> Code5;
  std::array<Text<2>, 15> FurtherCodes;  // Codes 6 to 20, which no rule reads.
  Unused<21> tail;
};
static_assert(sizeof(CampaignSavingsStates) == 105);

inline constexpr AccessSettings kStela36{
    .id = "Stela36", .record_length = sizeof(CampaignSavingsStates), .work_copy = "STELA36"};
static_assert(kStela36.keys()[0].length() == offsetof(CampaignSavingsStates, Code1));

}  // namespace stel
