#pragma once

#include <memory>
#include <optional>
#include <span>

#include "programa/campaigns/client_in_hand.h"
#include "programa/campaigns/message_template.h"
#include "programa/campaigns/pass.h"
#include "programa/services/credit_programs.h"

namespace stel {

// Sums the open installments dated before the process date, up to the first open one that is not.
OverdueTotals InstallmentTotals(std::span<const InstallmentRow> rows, const Date& process_date);

// Makes the texts of one loan pass.
class LoanComposer {
 public:
  explicit LoanComposer(const Pass& pass) : pass_(pass) {}

  // `text` has no value afterwards if the loan is to have no message.
  Verdict ComposeMessage(const LoanRecord& loan, const ClientInHand& client,
                         std::optional<ComposedText>& text);

 private:
  Verdict WithoutProductRecord(const Answer& answer, std::optional<ComposedText>& text) const;

  // The calculation gets copies of the loan and the client, since it may write to them.
  OverdueTotals Calculate(LoanRecord loan, ClientRecord client, CreditProductRecord& product);

  const Pass& pass_;
  std::unique_ptr<InstallmentTable> table_ = std::make_unique<InstallmentTable>();
};

}  // namespace stel
