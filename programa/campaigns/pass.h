#pragma once

#include <cstddef>
#include <span>

#include "programa/campaigns/client_list.h"
#include "programa/campaigns/criteria.h"
#include "programa/campaigns/message_template.h"
#include "programa/campaigns/run.h"
#include "programa/campaigns/verdict.h"

namespace stel {

// One campaign in one run, and the steps that all its passes take alike.
struct Pass {
  // Shows the start, reads the first row and each next one, and examines them until the file or the
  // pass ends. Gives what ended it.
  template <typename First, typename Next, typename Examine>
  Verdict Scan(First first, Next next, Examine examine) const {
    Verdict verdict = run.screen.StartPass(campaign.CampaignId);
    for (bool started = false; verdict == Verdict::kGoOn; started = true) {
      verdict = ScanVerdict(started ? next() : first());
      if (verdict == Verdict::kGoOn) verdict = examine();
      if (IsDiscard(verdict)) verdict = run.screen.CountDiscarded(verdict);
    }
    run.screen.EndPass();
    return verdict;
  }

  // A row of another company ends the pass, and so does the cap.
  Verdict WithinRun(const Text<4>& company) const {
    return Require(company == run.common.CompanyCode && !run.outbox.CapReached(),
                   Verdict::kEndScan);
  }

  // For a read whose row may be missing.
  Verdict UnlessFailed(const Answer& answer) const { return run.failures.UnlessFailed(answer); }

  // For a read whose row must be there.
  Verdict RequireRow(const Answer& answer, Verdict discard) const {
    return answer.failed() ? UnlessFailed(answer) : Require(answer.found(), discard);
  }

  // Looks a code up in one of the campaign's lists, if its flag says to use that list.
  template <typename Entry, std::size_t N>
  Verdict CampaignListCheck(const Flag& use_list, const KeyedProgram<Entry>& list,
                            const Text<N>& code, Verdict discard = Verdict::kDiscard) const {
    if (!IsYes(use_list)) return Verdict::kGoOn;
    Entry entry{campaign.Company, campaign.CampaignId, code, {}};
    return RequireRow(run.programs.GetEqual(list, entry), discard);
  }

  Verdict OnProductList(const Text<4>& code) const {
    return CampaignListCheck(campaign.UseProductList, run.profile.files.product_list, code);
  }
  Verdict OnLoanList(const Text<10>& code) const {
    return CampaignListCheck(campaign.UseLoanList, run.profile.files.loan_list, code);
  }

  // Whether the campaign has a row in a list, from the start key that `probe` holds.
  template <typename Entry>
  Verdict ProbeList(const KeyedProgram<Entry>& list, Entry probe, bool& has_rows) const {
    probe.Company = campaign.Company;
    probe.CampaignId = campaign.CampaignId;
    const Answer answer = run.programs.GetFrom(list, probe);
    has_rows = answer.found() && probe.Company == campaign.Company &&
               probe.CampaignId == campaign.CampaignId;
    return UnlessFailed(answer);
  }

  // Whether the days from one date to a later one are in the band. Equal dates never are, unless
  // the band is off.
  bool AdmitsDays(const Band& band, Date from, Date to) const;

  // None of the numbers has had this campaign.
  Verdict NotYetSentTo(std::span<const PhoneNumber> phones) const;

  MessageTemplate Template() const { return campaign.MessageText.Head<200>(); }

  // Counts the one in hand as examined, before its message goes.
  Verdict CountSelected() const { return run.screen.CountSelected(); }

  Verdict Emit(const Contact& contact, const ComposedText& text) const {
    return run.outbox.EmitMessage(campaign, {contact, text.Head<140>()});
  }

  const Run& run;
  const SmsCampaign& campaign;
  ClientList& client_list;

 private:
  Verdict ScanVerdict(const Answer& answer) const;
};

// The passes. Each gives what ended it.
Verdict ClientPass(const Pass& pass);
Verdict LoanPass(const Pass& pass);
Verdict SavingsPass(const Pass& pass);

}  // namespace stel
