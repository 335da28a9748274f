#pragma once

#include "programa/access/files/stela07.h"
#include "programa/access/files/stela08.h"
#include "programa/campaigns/message.h"
#include "programa/campaigns/run_failures.h"
#include "programa/services/program_caller.h"

namespace stel {

// A run's view of the contact history. A row suppresses its message for good, so one may be written
// only for a message that its channel has really taken.
class ContactHistory {
 public:
  ContactHistory(ProgramCaller& programs, RunFailures& failures,
                 const KeyedProgram<ContactHistoryRow>& file)
      : programs_(programs), failures_(failures), file_(file) {}

  // Discards if the campaign has reached this number before. A blank number is looked up too.
  Verdict AlreadySentCheck(const SmsCampaign& campaign, const PhoneNumber& phone);

  // Records a message, unless its campaign's text is blank. A failure is reported, and the run
  // goes on: the message is out.
  Verdict WriteContactHistory(const SmsCampaign& campaign, const Contact& contact);

 private:
  ProgramCaller& programs_;
  RunFailures& failures_;
  const KeyedProgram<ContactHistoryRow>& file_;
};

}  // namespace stel
