// The pass over savings accounts, which follows the loan pass of a campaign with savings lists.

#include <optional>

#include "programa/campaigns/client_in_hand.h"
#include "programa/campaigns/pass.h"
#include "programa/campaigns/savings_lists.h"

namespace stel {
namespace {

class AccountExaminer {
 public:
  AccountExaminer(const Pass& pass, const CampaignSavingsStates& states)
      : pass_(pass), states_(states) {}

  Verdict Examine(const SavingsAccountRecord& account) {
    const SmsCampaign& campaign = pass_.campaign;
    const auto& state = account.State;
    return FirstObjection(
        [&] { return pass_.WithinRun(account.Company); },
        [&] {
          return Require(state == "00" || state == "02" || state == "03", Verdict::kDiscard1);
        },
        [&] {
          return pass_.CampaignListCheck(campaign.UseProductList,
                                         pass_.run.profile.files.product_list, account.ProductCode);
        },
        [&] { return Require(pass_.client_list.Admits(account.MemberNo), Verdict::kDiscard1); },
        [&] { return OnLoanList(account); }, [&] { return TakeClient(account); },
        [&] { return InDateBands(account); },
        [&] { return client_->OnCampaignClientList(Verdict::kDiscard1); },
        [&] { return client_->ReadDetails(account.BranchCode()); },
        [&] { return client_->HasPhone(); }, [&] { return client_->InGoodStanding(); },
        [&] { return client_->PassesFieldTest(); }, [&] { return client_->NotYetSent(); },
        [&] { return SavingsStateRules(pass_, states_, account); },
        [&] { return client_->FitsProfile(); }, [&] { return SavingsListTest(pass_, account); },
        [&] { return client_->Send(account.Reference()); });
  }

 private:
  // For accounts the loan list holds client codes, so the client is read for it.
  Verdict OnLoanList(const SavingsAccountRecord& account) {
    const Flag& use_list = pass_.campaign.UseLoanList;
    if (!IsYes(use_list)) return Verdict::kGoOn;
    // A failed read is not examined here: it leaves a blank code, and TakeClient will try again.
    const bool failed = ReadClient(account).failed();
    const Text<10> code = client_->record().ClientCode;
    if (failed) client_.reset();
    return pass_.CampaignListCheck(use_list, pass_.run.profile.files.loan_list, code);
  }

  // A member's accounts follow one another, so one member check serves them all.
  Verdict TakeClient(const SavingsAccountRecord& account) {
    if (!HasClientOf(account)) {
      const Answer answer = ReadClient(account);
      if (answer.failed()) return pass_.UnlessFailed(answer);
    }
    if (!client_verdict_) client_verdict_ = client_->MemberCheck();
    return *client_verdict_;
  }

  Answer ReadClient(const SavingsAccountRecord& account) {
    if (!HasClientOf(account)) client_verdict_.reset();
    return client_.emplace(pass_, account.Company, account.MemberNo).Read();
  }

  bool HasClientOf(const SavingsAccountRecord& account) const {
    return client_ && client_->Is(account.Company, account.MemberNo);
  }

  // The bands on a loan's date serve for an account's.
  Verdict InDateBands(const SavingsAccountRecord& account) const {
    const Date& today = pass_.run.common.ProcessDate;
    const Band ahead = Band::DaysToLoanDate(pass_.campaign).WithBounds();
    const Band behind = Band::DaysSinceLoanDate(pass_.campaign).WithBounds();
    return Require(pass_.AdmitsDays(ahead, today, account.DueDate) &&
                       pass_.AdmitsDays(behind, account.DueDate, today),
                   Verdict::kDiscard1);
  }

  const Pass& pass_;
  const CampaignSavingsStates& states_;
  std::optional<ClientInHand> client_;
  std::optional<Verdict> client_verdict_;  // Nothing until this client has had the member check.
};

}  // namespace

Verdict SavingsPass(const Pass& pass) {
  CampaignSavingsStates states;
  if (const Verdict verdict = ReadSavingsStates(pass, states); verdict != Verdict::kGoOn) {
    return AfterPass(verdict);
  }
  ProgramCaller& programs = pass.run.programs;
  auto account = LowestRecordOf<SavingsAccountRecord>(pass.campaign.Company);
  AccountExaminer examiner(pass, states);
  return pass.Scan([&] { return programs.GetFrom(kOcema05, account); },
                   [&] { return programs.GetNext(kOcema05, account); },
                   [&] { return examiner.Examine(account); });
}

}  // namespace stel
