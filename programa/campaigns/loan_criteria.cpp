/*
 * Tests one loan against the campaign criteria that need more than the loan record and the
 * campaign. Each public function is a step for a chain: kGoOn passes the loan to the next step,
 * and any other verdict stops it. The rating, category and installment tests return before any
 * read when their flags or bands are off, while the loan code list has to be probed to learn
 * whether there is one. Nothing is kept from one loan to the next.
 */
#include "programa/campaigns/loan_criteria.h"

#include <array>

#include "programa/access/files/stela10.h"

namespace stel {
namespace {

constexpr auto kLoanCodes = AsCalled<CampaignLoanCodeEntry, kStela10>();

// In the order of the campaign's category flags 2 to 6. Flag 1 is for loans that have none.
struct CategoryIndicators {
  bool InOCREA105 = false;
  bool FieldSet = false;
  bool InOcrea107 = false;
  bool InOCREA409 = false;
  bool InOCREA102 = false;

  // One match is enough. A loan found only in kOcrea409 has has[4] alone, so flag 5 must be set;
  // one with FieldSet and InOCREA105 passes on flag 2 or flag 3. The order of `has` must stay that
  // of the flags.
  bool AdmittedBy(const std::array<Flag, 6>& flags) const {
    const bool none = !(InOCREA105 || FieldSet || InOcrea107 || InOCREA409 || InOCREA102);
    const std::array has = {none, InOCREA105, FieldSet, InOcrea107, InOCREA409, InOCREA102};
    for (std::size_t i = 0; i < has.size(); ++i) {
      if (has[i] && IsSet(flags[i])) return true;
    }
    return false;
  }
};

Verdict ReadCategories(const Pass& pass, const LoanRecord& loan, CategoryIndicators& indicators) {
  ProgramCaller& programs = pass.run.programs;
  const auto look_up = [&]<typename Record>(const KeyedProgram<Record>& program, bool& known) {
    Record record{loan.Identity(), {}, {}};
    const Answer answer = programs.GetEqual(program, record);
    known = answer.found();
    return pass.UnlessFailed(answer);
  };
  // This file has several rows for a loan.
  const auto look_up_rows = [&] {
    CategoryRecord<358> record{loan.Identity(), {}, {}};
    // GetFrom may land on a row of a later loan, so an answer that is found proves nothing until
    // the loan is compared.
    const Answer answer = programs.GetFrom(kOcrea107, record);
    indicators.InOcrea107 = answer.found() && record.Loan == loan.Identity();
    return pass.UnlessFailed(answer);
  };

  // Settled before the reads, so it counts even beside a hit in kOcrea102. The other three are not
  // looked up after such a hit and stay false.
  indicators.FieldSet = !loan.CategoryField.zero();
  const Verdict verdict = look_up(kOcrea102, indicators.InOCREA102);
  if (verdict != Verdict::kGoOn || indicators.InOCREA102) return verdict;  // It outranks the rest.
  return FirstObjection([&] { return look_up(kOcrea105, indicators.InOCREA105); }, look_up_rows,
                        [&] { return look_up(kOcrea409, indicators.InOCREA409); });
}

// Walks the loan's rows from the lowest key and leaves the first open one in `row`. With two
// closed rows and then an open one, it stops at the third. Running out of rows or into another
// loan's discards the loan. The caller passes a fresh row, since its other fields are part of
// where the walk starts.
Verdict FirstOpenInstallment(const Pass& pass, const LoanRecord& loan, InstallmentRecord& row) {
  ProgramCaller& programs = pass.run.programs;
  row.Loan = loan.Identity();
  for (Answer answer = programs.GetFrom(kOcrea48, row);; answer = programs.GetNext(kOcrea48, row)) {
    if (!answer.found()) return pass.RequireRow(answer, Verdict::kDiscardShownAsSelected);
    if (row.Loan != loan.Identity()) return Verdict::kDiscardShownAsSelected;
    if (IsOpenInstallment(row.State)) return Verdict::kGoOn;
  }
}

}  // namespace

Verdict HasWantedRating(const Pass& pass, const LoanRecord& loan) {
  const auto& flags = pass.campaign.RatingFlags;
  if (!AnySet(flags)) return Verdict::kGoOn;
  ProgramCaller& programs = pass.run.programs;
  Text<15> rating;
  // The program gets a copy, so the loan that later steps read cannot be changed by it.
  programs.Call(kLoanRating, pass.run.common, LoanRecord(loan), rating, Unused<30>(), Unused<4>(),
                Unused<4>());
  programs.host().Release(kLoanRating.name());

  ProductRatingRecord product{loan.Company, loan.CodeA, loan.CodeB, {}, {}, {}};
  const Answer answer = programs.GetEqual(kOcrea503, product);
  if (answer.failed()) return pass.UnlessFailed(answer);
  // The product's own names replace the company's as a whole; the two sets are never mixed.
  const RatingNames& names = answer.found() ? product.Ratings : pass.run.facts.company_ratings;
  for (std::size_t i = 0; i < flags.size(); ++i) {
    // Flag and name are paired by place. With flags 1 and 3 set, a rating passes if it equals
    // names[0] or names[2], and not if it equals only names[1].
    if (IsSet(flags[i]) && names[i].Name == rating) return Verdict::kGoOn;
  }
  return Verdict::kDiscard;
}

Verdict OnLoanCodeList(const Pass& pass, const LoanRecord& loan) {
  bool has_list = false;
  const Verdict verdict = pass.ProbeList(kLoanCodes, {{}, {}, "00", "0000", {}}, has_list);
  // Without a list the probe's own verdict is the answer, which also carries a failed probe to the
  // caller.
  if (!has_list) return verdict;
  CampaignLoanCodeEntry entry{
      pass.campaign.Company, pass.campaign.CampaignId, loan.CodeA, loan.CodeB, {}};
  return pass.RequireRow(pass.run.programs.GetEqual(kLoanCodes, entry),
                         Verdict::kDiscardShownAsSelected);
}

Verdict InWantedCategory(const Pass& pass, const LoanRecord& loan) {
  const auto& flags = pass.campaign.CategoryFlags;
  if (!AnySet(flags)) return Verdict::kGoOn;
  CategoryIndicators indicators;
  // The order matters: the second step judges the indicators that the first fills in.
  return FirstObjection([&] { return ReadCategories(pass, loan, indicators); },
                        [&] { return Require(indicators.AdmittedBy(flags), Verdict::kDiscard); });
}

Verdict InLoanDateBands(const Pass& pass, const LoanRecord& loan) {
  const Date& process_date = pass.run.common.ProcessDate;
  // The two bands take the same dates in opposite order, one counting towards the due date and the
  // other away from it. The second is ignored unless the profile reads it.
  return Require(
      pass.AdmitsDays(Band::DaysToLoanDate(pass.campaign), process_date, loan.DueDate) &&
          (!pass.run.profile.reads_days_since_loan_date ||
           pass.AdmitsDays(Band::DaysSinceLoanDate(pass.campaign), loan.DueDate, process_date)),
      Verdict::kDiscard);
}

Verdict InInstallmentBands(const Pass& pass, const LoanRecord& loan) {
  const Band after = Band::InstDaysAfter(pass.campaign);
  const Band before = Band::InstDaysBefore(pass.campaign);
  // A loan with no open installment is discarded further down, so this return is what lets it pass
  // when neither band is asked for.
  if (!after.IsOn() && !before.IsOn()) return Verdict::kGoOn;

  InstallmentRecord installment;
  const Verdict verdict = FirstOpenInstallment(pass, loan, installment);
  if (verdict != Verdict::kGoOn) return verdict;
  const Date& process_date = pass.run.common.ProcessDate;
  // Both bands judge the same installment, the first open one. They admit their own bounds even
  // when reversed: from 0010 to 0005, 10 and 5 pass but 7 does not.
  return Require(pass.AdmitsDays(after, installment.Date, process_date) &&
                     pass.AdmitsDays(before, process_date, installment.Date),
                 Verdict::kDiscardShownAsSelected);
}

}  // namespace stel
