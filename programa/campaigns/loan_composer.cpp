#include "programa/campaigns/loan_composer.h"

namespace stel {
namespace {

std::optional<std::int64_t> Unpaid(const Amount& due, const Amount& paid) {
  const std::optional<std::int64_t> owed = due.value();
  const std::optional<std::int64_t> received = paid.value();
  if (!owed || !received) return std::nullopt;
  return *owed - *received;
}

}  // namespace

OverdueTotals InstallmentTotals(std::span<const InstallmentRow> rows, const Date& process_date) {
  OverdueTotals totals;
  for (const InstallmentRow& row : rows) {
    if (!IsOpenInstallment(row.State)) continue;
    if (row.Date >= process_date) break;
    totals.OverdueTotalC = AddAmounts(totals.OverdueTotalC, Unpaid(row.Amount1, row.Paid1));
    totals.OverdueTotalI = AddAmounts(totals.OverdueTotalI, Unpaid(row.Amount2, row.Paid2));
  }
  return totals;
}

Verdict LoanComposer::ComposeMessage(const LoanRecord& loan, const ClientInHand& client,
                                     std::optional<ComposedText>& text) {
  CreditProductRecord product{loan.Company, loan.CodeA, loan.CodeB, {}};
  const Answer answer = pass_.run.programs.GetEqual(kOcrea03, product);
  if (!answer.found()) return WithoutProductRecord(answer, text);

  PlaceholderValues values = client.Values();
  values.loan_date = loan.DueDate;
  values.totals = Calculate(loan, client.record(), product);
  text = ExpandTemplate(pass_.Template(), values);
  // An amount that is no number would show in the text. A generator that does not deliver keeps
  // the template in its history row and never the text, so the row is written all the same.
  if (!text && !pass_.run.profile.delivers) text = ComposedText();
  return Verdict::kGoOn;
}

Verdict LoanComposer::WithoutProductRecord(const Answer& answer,
                                           std::optional<ComposedText>& text) const {
  constexpr Text<200> kNotRegistered = "Producto de creditos no esta registrado";
  const Run& run = pass_.run;
  if (run.profile.without_product == WithoutProduct::kReportAndPassOver) {
    text.reset();
    return answer.failed() ? run.failures.ReportError(answer)
                           : run.failures.ReportError(kNotRegistered.view());
  }
  if (!answer.failed()) run.common.MessageText = kNotRegistered;
  text = ComposedText();  // Such a message is only recorded, so it needs no words.
  return Verdict::kGoOn;
}

OverdueTotals LoanComposer::Calculate(LoanRecord loan, ClientRecord client,
                                      CreditProductRecord& product) {
  CommonArea& common = pass_.run.common;
  const Date process_date = common.ProcessDate;
  common.CreditCalcOption = "8";
  for (const auto* step : {&kInstallmentCalculation, &kInstallmentCompletion}) {
    pass_.run.programs.Call(*step, common, Digits<2>(12), client, product, loan, *table_);
    common.ProcessDate = process_date;  // The calculation is free to move it.
  }
  // The loan's own count bounds the walk, whatever the calculation has left in the table.
  table_->RowCount = Packed<8>(loan.InstallmentCount);
  return InstallmentTotals(std::span(table_->Rows).first(RowsInUse(loan, *table_)), process_date);
}

}  // namespace stel
