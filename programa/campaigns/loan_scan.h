#pragma once

#include "programa/access/files/stela08.h"
#include "programa/services/credit_programs.h"
#include "programa/services/program_caller.h"

namespace stel {

// A company's loans in the order that a campaign asks for: all of them by key 0; or by key 1,
// those with the scan code "00" (LoanScanA alone) or those from "99" on (LoanScanB alone).
class LoanScan {
 public:
  LoanScan(ProgramCaller& programs, const SmsCampaign& campaign)
      : programs_(programs), a_(IsSet(campaign.LoanScanA)), b_(IsSet(campaign.LoanScanB)) {}

  Answer First() {
    const Text<4>& company = programs_.common().CompanyCode;
    loan_ = LowestRecordOf<LoanRecord>(company);
    key1_ = {company, b_ ? "99" : "00", {}};
    return programs_.GetFrom(kOcrea38, loan_, Key());
  }

  Answer NextLoan() {
    // The credit programs called meanwhile may have moved the loan file's position. If the loan has
    // gone, the scan goes on from where it stands.
    static_cast<void>(programs_.GetEqual(kOcrea38, loan_, Key()));
    return programs_.GetNext(kOcrea38, loan_, Key());
  }

  // Whether the loan just read lies beyond what a scan by key 1 is for.
  bool IsBeyondScan() const { return a_ != b_ && (loan_.ScanCode == "00") != a_; }

  const LoanRecord& loan() const { return loan_; }

 private:
  Access Key() { return a_ == b_ ? Access{} : Access{1, BytesOf(key1_)}; }

  ProgramCaller& programs_;
  const bool a_;
  const bool b_;
  LoanRecord loan_;
  LoanKey1Buffer key1_;
};

}  // namespace stel
