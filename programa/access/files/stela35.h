// STELA35: the savings codes that a user's campaign is restricted to, if it has any.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

struct CampaignSavingsEntry {
  Text<4> Company;
  Text<40> CampaignId;
  Text<4> SavingsCode;
  Unused<21> tail;
};
static_assert(sizeof(CampaignSavingsEntry) == 69);

inline constexpr AccessSettings kStela35{
    .id = "Stela35", .record_length = sizeof(CampaignSavingsEntry), .work_copy = "STELA35"};
static_assert(kStela35.keys()[0].length() == offsetof(CampaignSavingsEntry, tail));

}  // namespace stel
