#pragma once

#include "programa/campaigns/verdict.h"
#include "programa/services/client_programs.h"
#include "programa/services/credit_programs.h"
#include "programa/services/program_caller.h"
#include "programa/services/screen_records.h"

namespace stel {

// The progress screen of one run. In a generator without a screen it takes everything and shows
// nothing. Whatever shows the screen says to end the job if that fails. What a failure does to
// the run is RunFailures's to decide.
class ProgressScreen {
 public:
  ProgressScreen(ProgramCaller& programs, bool visible) : programs_(programs), visible_(visible) {}

  Verdict ShowDialog();

  // Lets go of the screen.
  void Finish();

  Verdict StartPass(const Text<40>& campaign_id);
  void NoteClient(const ClientRecord& client) { data_.ClientText = client.ScreenText; }
  Verdict ShowClientProgress();
  Verdict ShowLoanProgress(const LoanRecord& loan);

  // Count a finished examination. The screen tells the ends of selected ones from the others
  // by their refresh code, and some discards are shown like the selected ones.
  Verdict CountDiscarded(Verdict discard);
  Verdict CountSelected();
  Verdict CountSent();

  // Callers know the end of a file by the same result code as an error.
  void NoteEndOfFile() { data_.ResultCode = "099"; }
  void EndPass();

  // Puts an error text on the message line, with the error mark, for the next showing.
  void PutError(const Text<200>& text);
  bool has_unseen_message() const { return message_unseen_; }
  // Shows what has changed.
  Verdict Show() { return Refresh("1"); }
  void NoteFailure() { data_.ResultCode = "099"; }

 private:
  Verdict Refresh(const Text<1>& code);

  ProgramCaller& programs_;
  const bool visible_;
  bool broken_ = false;
  bool message_unseen_ = false;
  ProgressControlBlock control_;
  ProgressDataBlock data_;
};

}  // namespace stel
