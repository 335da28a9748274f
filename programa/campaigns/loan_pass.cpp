// The pass of a campaign that has loan criteria.

#include <optional>

#include "programa/campaigns/client_in_hand.h"
#include "programa/campaigns/loan_composer.h"
#include "programa/campaigns/loan_criteria.h"
#include "programa/campaigns/loan_scan.h"
#include "programa/campaigns/pass.h"

namespace stel {
namespace {

// Takes one loan at a time through the filters and, if none objects, composes and sends its
// message. One examiner serves a whole pass, so that the client cache and the composer's table
// outlast the single loan. The Pass must outlive it.
class LoanExaminer {
 public:
  explicit LoanExaminer(const Pass& pass) : pass_(pass), composer_(pass), client_(pass) {}

  Verdict Examine(const LoanRecord& loan) {
    return FirstObjection([&] { return LoanFilterChain(loan); }, [&] { return Send(loan); });
  }

 private:
  // The order is part of the logic. TakeClient must come before the steps that use client_, and
  // the tests ahead of it spare the client reads for loans that are refused anyway.
  Verdict LoanFilterChain(const LoanRecord& loan) {
    // clang-format off
    return FirstObjection(
        [&] { return pass_.WithinRun(loan.Company); },
        [&] { return pass_.OnProductList(Join(Digits<1>(), loan.ProductCode)); },
        [&] { return Require(pass_.client_list.Admits(loan.MemberNo), Verdict::kDiscard); },
        [&] { return pass_.OnLoanList(loan.LoanCode); },
        [&] { return TakeClient(loan); },
        [&] { return pass_.run.screen.ShowLoanProgress(loan); },
        [&] { return client_->HasPhone(); },
        [&] { return client_->InGoodStanding(); },
        [&] { return client_->PassesFieldTest(); },
        [&] { return NotYetSent(); },
        [&] { return HasWantedRating(pass_, loan); },
        [&] { return OnLoanCodeList(pass_, loan); },
        [&] { return client_->FitsProfile(); },
        [&] { return InWantedCategory(pass_, loan); },
        [&] { return InLoanDateBands(pass_, loan); },
        [&] { return Require(AdmitsPercentage(pass_.campaign, loan), Verdict::kDiscard); },
        [&] { return InInstallmentBands(pass_, loan); });
    // clang-format on
  }

  // The reads are made once for a member, and their verdict serves all the member's loans.
  Verdict TakeClient(const LoanRecord& loan) {
    // The key is company and member together. The steps inside depend on the member alone, as
    // their verdict is reused; a test that looks at the loan belongs in the chain above.
    return client_.Take(loan.Company, loan.MemberNo, [](ClientInHand& client) {
      return FirstObjection([&] { return client.MemberCheck(); },
                            [&] { return client.OnCampaignClientList(Verdict::kDiscard); },
                            [&] { return client.ReadDetails(client.record().BranchCode); });
    });
  }

  Verdict NotYetSent() const {
    // Looks at the numbers that the message would really go to: the caller's in one case, the
    // client's in the other.
    return ToCaller() ? pass_.NotYetSentTo(pass_.run.target_phones) : client_->NotYetSent();
  }

  Verdict Send(const LoanRecord& loan) {
    std::optional<ComposedText> text;
    const Verdict verdict =
        FirstObjection([&] { return composer_.ComposeMessage(loan, *client_, text); },
                       [&] { return pass_.CountSelected(); });
    // A loan can go on without a text, for instance when an amount in it is unknown. It has then
    // passed CountSelected, but nothing is sent.
    if (verdict != Verdict::kGoOn || !text) return verdict;
    if (!ToCaller()) return DeliverToTarget(loan, client_->Phone(), *text);

    // The cap was tested before the loan, so these may take a run up to two beyond it.
    bool delivered = false;
    for (const PhoneNumber& phone : pass_.run.target_phones) {
      if (phone.blank()) continue;
      if (const Verdict sent = DeliverToTarget(loan, phone, *text); sent != Verdict::kGoOn)
        return sent;
      delivered = true;
    }
    // With two numbers filled and one blank, two messages go out and the scan ends at this loan.
    // If all are blank nothing was delivered, and the scan goes on to the next loan.
    return Require(!delivered, Verdict::kEndScan);
  }

  Verdict DeliverToTarget(const LoanRecord& loan, const PhoneNumber& phone,
                          const ComposedText& text) const {
    // The contact keeps the loan's member and reference even when the phone is one of the
    // caller's.
    return pass_.Emit({loan.MemberNo, loan.Reference(), phone}, text);
  }

  bool ToCaller() const {
    return pass_.run.profile.loan_messages_to == LoanMessagesTo::kTheCallersNumbers;
  }

  const Pass& pass_;
  LoanComposer composer_;
  ClientCache client_;
};

}  // namespace

Verdict LoanPass(const Pass& pass) {
  LoanScan scan(pass.run.programs, pass.campaign);
  LoanExaminer examiner(pass);
  return pass.Scan(
      [&] { return scan.First(); }, [&] { return scan.NextLoan(); },
      [&] { return scan.IsBeyondScan() ? Verdict::kEndScan : examiner.Examine(scan.loan()); });
}

}  // namespace stel
