#include "programa/campaigns/savings_lists.h"

#include "programa/access/files/stela35.h"

namespace stel {
namespace {

constexpr auto kSavingsCodes = AsCalled<CampaignSavingsEntry, kStela35>();
constexpr auto kSavingsStates = AsCalled<CampaignSavingsStates, kStela36>();

Verdict ProbeSavingsCodes(const Pass& pass, bool& has_codes) {
  return pass.ProbeList(kSavingsCodes, {{}, {}, "0000", {}}, has_codes);
}

// Whether a row of the account is marked "R". A read that fails counts as the end of its rows.
bool AccountMarkScan(ProgramCaller& programs, const SavingsAccountRecord& account) {
  AccountMarkRecord row;
  row.Key = account.Key();
  for (Answer answer = programs.GetFrom(kOcema19, row);
       answer.found() && row.Key.Account == account.Key().Account;
       answer = programs.GetNext(kOcema19, row)) {
    if (row.Mark == "R") return true;
  }
  return false;
}

// Follows one row of an account to its savings code, and looks that up in the campaign's list.
Answer FindListedCode(const Pass& pass, const SavingsAccountKey& row) {
  const auto get = [&](const auto& program, auto& record) {
    return pass.run.programs.GetEqual(program, record).NoRowOn(Status::kEndOfFile);
  };
  SavingsLinkRecord link{row.Company(), row.Link, {}, {}, {}};
  if (const Answer answer = get(kOcema02, link); !answer.found()) return answer;
  SavingsCodeRecord code{link.Company, link.SavingsCode, {}};
  if (const Answer answer = get(kOcema01, code); !answer.found()) return answer;
  CampaignSavingsEntry entry{pass.campaign.Company, pass.campaign.CampaignId, link.SavingsCode, {}};
  return get(kSavingsCodes, entry);
}

}  // namespace

Verdict SavingsListProbe(const Pass& pass, bool& has_savings_lists) {
  const Verdict verdict = ProbeSavingsCodes(pass, has_savings_lists);
  if (verdict != Verdict::kGoOn || has_savings_lists) return verdict;
  return pass.ProbeList(kSavingsStates, {}, has_savings_lists);
}

Verdict ReadSavingsStates(const Pass& pass, CampaignSavingsStates& states) {
  states = {};
  states.Company = pass.campaign.Company;
  states.CampaignId = pass.campaign.CampaignId;
  return pass.UnlessFailed(pass.run.programs.GetEqual(kSavingsStates, states));
}

// These five are all the rules there are: Code4, Code5 and the state "03" admit nothing.
Verdict SavingsStateRules(const Pass& pass, const CampaignSavingsStates& states,
                          const SavingsAccountRecord& account) {
  const bool marked = states.Code3 == "R " && AccountMarkScan(pass.run.programs, account);
  const bool past_due = account.DueDate < pass.run.common.ProcessDate;
  return Require((account.State == "00" &&
                  (states.Code1 == "V " || (states.Code2 == "A " && past_due) || marked)) ||
                     (account.State == "02" && (marked || states.Code3 == "C ")),
                 Verdict::kDiscard);
}

Verdict SavingsListTest(const Pass& pass, const SavingsAccountRecord& account) {
  bool has_codes = false;
  const Verdict verdict = ProbeSavingsCodes(pass, has_codes);
  if (!has_codes) return verdict;

  ProgramCaller& programs = pass.run.programs;
  AccountLinkRecord row{account.Key(), {}};
  for (Answer answer = programs.GetFrom(kOcema06, row);;
       answer = programs.GetNext(kOcema06, row).NoRowOn(Status::kNotOpen)) {
    if (!answer.found()) return pass.RequireRow(answer, Verdict::kDiscard);
    if (row.Key.Account != account.Key().Account) return Verdict::kDiscard;
    const Answer listed = FindListedCode(pass, row.Key);
    if (listed.found() || listed.failed()) return pass.UnlessFailed(listed);
  }
}

}  // namespace stel
