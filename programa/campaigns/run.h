#pragma once

#include <array>

#include "programa/campaigns/contact_history.h"
#include "programa/campaigns/generator_profiles.h"
#include "programa/campaigns/outbox.h"
#include "programa/campaigns/progress_screen.h"
#include "programa/campaigns/run_failures.h"
#include "programa/services/credit_programs.h"
#include "programa/services/file_handler.h"
#include "programa/services/program_caller.h"

namespace stel {

// TargetPhone1 to TargetPhone3, from the caller of ENVIEMENSAJES.
using TargetPhones = std::array<PhoneNumber, 3>;

// What a job reads once, at its start.
struct JobFacts {
  Date CutoffDate;  // A client dated earlier must be on the SMS member list.
  Digits<1> TodayWeekday;
  RatingNames company_ratings;
};

// What all campaigns of one run share.
struct Run {
  const GeneratorProfile& profile;
  const TargetPhones& target_phones;
  const JobFacts& facts;
  CommonArea& common;
  ProgramCaller& programs;
  FileHandler& files;
  ProgressScreen& screen;
  RunFailures& failures;
  ContactHistory& history;
  Outbox& outbox;
};

}  // namespace stel
