// The criteria of a campaign that take reads about the loan itself. Each says to go on when the
// campaign does not ask.
#pragma once

#include "programa/campaigns/pass.h"
#include "programa/services/credit_programs.h"

namespace stel {

Verdict HasWantedRating(const Pass& pass, const LoanRecord& loan);
Verdict OnLoanCodeList(const Pass& pass, const LoanRecord& loan);
Verdict InWantedCategory(const Pass& pass, const LoanRecord& loan);
Verdict InLoanDateBands(const Pass& pass, const LoanRecord& loan);
Verdict InInstallmentBands(const Pass& pass, const LoanRecord& loan);

}  // namespace stel
