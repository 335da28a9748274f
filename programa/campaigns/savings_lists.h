// The two lists that give a campaign its savings side, and the tests that rest on them.
#pragma once

#include "programa/access/files/stela36.h"
#include "programa/campaigns/pass.h"
#include "programa/services/savings_programs.h"

namespace stel {

// Whether the campaign has a row in either list.
Verdict SavingsListProbe(const Pass& pass, bool& has_savings_lists);

// The states that the campaign admits: none, if it has no such row.
Verdict ReadSavingsStates(const Pass& pass, CampaignSavingsStates& states);

Verdict SavingsStateRules(const Pass& pass, const CampaignSavingsStates& states,
                          const SavingsAccountRecord& account);

// If the campaign lists savings codes, one of the account's rows must lead to one of them.
Verdict SavingsListTest(const Pass& pass, const SavingsAccountRecord& account);

}  // namespace stel
