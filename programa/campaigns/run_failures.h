#pragma once

#include <string_view>

#include "programa/campaigns/progress_screen.h"
#include "programa/campaigns/verdict.h"
#include "programa/services/program_caller.h"

namespace stel {

// What a failure does to a run: which text it gets, how it is put on the screen, and what it
// ends. The screen only shows.
class RunFailures {
 public:
  RunFailures(const ProgramCaller& programs, ProgressScreen& screen)
      : programs_(programs), screen_(screen) {}

  // Shows the error at once, and marks the result "099". Says to end the job if the screen failed.
  Verdict ReportError(std::string_view text);
  Verdict ReportError(const Answer& failure) { return ReportError(Explain(failure).view()); }

  // Says to go on, unless the read failed: that is marked for the next showing, and ends the scan.
  Verdict UnlessFailed(const Answer& answer);

  // Shows a report that has not been seen yet: the job is over.
  void Finish();

 private:
  Verdict Mark(std::string_view text);
  Text<200> Explain(const Answer& failure) const;

  const ProgramCaller& programs_;
  ProgressScreen& screen_;
};

}  // namespace stel
