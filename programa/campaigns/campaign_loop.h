#pragma once

#include "programa/campaigns/run.h"
#include "programa/campaigns/verdict.h"

namespace stel {

// Runs the company's campaigns that are due today, in the order of their key codes. A failed read
// ends the loop but not the job, whose channel is still to be finished.
Verdict CampaignLoop(const Run& run);

}  // namespace stel
