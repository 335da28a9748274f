// The pass over savings accounts, which follows the loan pass of a campaign with savings lists.

#include <optional>

#include "programa/campaigns/client_in_hand.h"
#include "programa/campaigns/pass.h"
#include "programa/campaigns/savings_lists.h"

namespace stel {
namespace {

bool HasExaminedState(const SavingsAccountRecord& account) {
  return account.State == "00" || account.State == "02" || account.State == "03";
}

class AccountExaminer {
 public:
  AccountExaminer(const Pass& pass, const CampaignSavingsStates& states)
      : pass_(pass), states_(states), client_(pass) {}

  Verdict Examine(const SavingsAccountRecord& account) {
    // clang-format off
    return FirstObjection(
        [&] { return pass_.WithinRun(account.Company); },
        [&] { return Require(HasExaminedState(account), Verdict::kDiscard); },
        [&] { return pass_.OnProductList(account.ProductCode); },
        [&] { return Require(pass_.client_list.Admits(account.MemberNo), Verdict::kDiscard); },
        [&] { return OnLoanList(account); },
        [&] { return TakeClient(account); },
        [&] { return InDateBands(account); },
        [&] { return client_->OnCampaignClientList(Verdict::kDiscard); },
        [&] { return client_->ReadDetails(account.BranchCode()); },
        [&] { return client_->HasPhone(); },
        [&] { return client_->InGoodStanding(); },
        [&] { return client_->PassesFieldTest(); },
        [&] { return client_->NotYetSent(); },
        [&] { return SavingsStateRules(pass_, states_, account); },
        [&] { return client_->FitsProfile(); },
        [&] { return SavingsListTest(pass_, account); },
        [&] { return client_->Send(account.Reference()); });
    // clang-format on
  }

 private:
  // For accounts the loan list holds client codes, so the client is read for it.
  Verdict OnLoanList(const SavingsAccountRecord& account) {
    if (!IsYes(pass_.campaign.UseLoanList)) return Verdict::kGoOn;
    // A client that cannot be read has no code to look up: this account is refused, and the next
    // one reads afresh.
    ClientInHand client(pass_, account.Company, account.MemberNo);
    if (client.Read().failed()) return Verdict::kDiscard;
    client_.Offer(client);
    return pass_.OnLoanList(client.record().ClientCode);
  }

  // One read and one member check serve all of a member's accounts.
  Verdict TakeClient(const SavingsAccountRecord& account) {
    return client_.Take(account.Company, account.MemberNo,
                        [](ClientInHand& client) { return client.MemberCheck(); });
  }

  // The bands on a loan's date serve for an account's.
  Verdict InDateBands(const SavingsAccountRecord& account) const {
    const Date& process_date = pass_.run.common.ProcessDate;
    const Band ahead = Band::DaysToLoanDate(pass_.campaign).WithBounds();
    const Band behind = Band::DaysSinceLoanDate(pass_.campaign).WithBounds();
    return Require(pass_.AdmitsDays(ahead, process_date, account.DueDate) &&
                       pass_.AdmitsDays(behind, account.DueDate, process_date),
                   Verdict::kDiscard);
  }

  const Pass& pass_;
  const CampaignSavingsStates& states_;
  ClientCache client_;
};

}  // namespace

Verdict SavingsPass(const Pass& pass) {
  CampaignSavingsStates states;
  if (const Verdict verdict = ReadSavingsStates(pass, states); verdict != Verdict::kGoOn)
    return verdict;
  ProgramCaller& programs = pass.run.programs;
  auto account = LowestRecordOf<SavingsAccountRecord>(pass.campaign.Company);
  AccountExaminer examiner(pass, states);
  return pass.Scan([&] { return programs.GetFrom(kOcema05, account); },
                   [&] { return programs.GetNext(kOcema05, account); },
                   [&] { return examiner.Examine(account); });
}

}  // namespace stel
