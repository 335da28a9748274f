#pragma once

#include <string_view>

#include "programa/campaigns/verdict.h"
#include "programa/services/client_programs.h"
#include "programa/services/credit_programs.h"
#include "programa/services/program_caller.h"
#include "programa/services/screen_records.h"

namespace stel {

// The progress screen of one run, and its error reports. In a generator without a screen it takes
// everything and shows nothing. Whatever shows the screen says to end the job if that fails.
class ProgressScreen {
 public:
  ProgressScreen(ProgramCaller& programs, bool visible) : programs_(programs), visible_(visible) {}

  Verdict ShowDialog();

  // Shows a report that has not been seen yet, and lets go of the screen.
  void Finish();

  Verdict StartPass(const Text<40>& campaign_id);
  void NoteClient(const ClientRecord& client) { data_.ClientText = client.ScreenText; }
  Verdict ShowClientProgress();
  Verdict ShowLoanProgress(const LoanRecord& loan);

  // Counts a finished examination, under the refresh code of one of the two discards.
  Verdict CountExamined(Verdict discard);
  Verdict CountSent();

  // Callers know the end of a file by the same result code as an error.
  void NoteEndOfFile() { data_.ResultCode = "099"; }
  void EndPass();

  // Shows an error at once.
  Verdict ReportError(std::string_view text);
  Verdict ReportError(const Answer& failure) { return ReportError(Explain(failure).view()); }

  // Says to go on, unless the read failed: that is marked for the next showing, and ends the scan.
  Verdict UnlessFailed(const Answer& answer);

 private:
  Verdict Refresh(const Text<1>& code);
  Verdict Mark(std::string_view text);
  Text<200> Explain(const Answer& failure) const;

  ProgramCaller& programs_;
  const bool visible_;
  bool broken_ = false;
  bool report_unseen_ = false;
  ProgressControlBlock control_;
  ProgressDataBlock data_;
};

}  // namespace stel
