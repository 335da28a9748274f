#include "programa/campaigns/campaign_loop.h"

#include <variant>

#include "programa/campaigns/calendar.h"
#include "programa/campaigns/pass.h"
#include "programa/campaigns/savings_lists.h"

namespace stel {
namespace {

const SmsCampaign& CampaignIn(const SmsCampaign& record) { return record; }
SmsCampaign CampaignIn(const SmsCampaignCopy& record) { return SmsCampaign(record); }

Verdict ReadRunDateLimit(const Run& run, bool& past_limit) {
  RunParameterRecord parameters{run.common.CompanyCode, run.profile.run_parameter_suffix, {}, {}};
  const Answer answer = run.programs.GetEqual(kOpera72, parameters);
  const Date& limit = parameters.RunDateLimit;
  const bool no_limit =
      !answer.found() || limit.zero() || (run.profile.blank_date_limit_is_none && limit < Date());
  past_limit = !no_limit && run.common.ProcessDate > limit;
  return run.failures.UnlessFailed(answer);
}

Verdict ChoosePass(const Pass& pass) {
  const GeneratorProfile& profile = pass.run.profile;
  bool has_savings_lists = false;
  if (profile.has_savings_pass) {
    const Verdict verdict = SavingsListProbe(pass, has_savings_lists);
    if (verdict != Verdict::kGoOn) return verdict;
  }
  // The end of a pass is not the end of the loop.
  if (!has_savings_lists && !HasLoanCriteria(pass.campaign, profile.reads_days_since_loan_date)) {
    return AfterScan(ClientPass(pass));
  }
  const Verdict verdict = AfterScan(LoanPass(pass));
  return has_savings_lists && verdict == Verdict::kGoOn ? AfterScan(SavingsPass(pass)) : verdict;
}

Verdict RunIfDue(const Run& run, const SmsCampaign& campaign, bool past_limit) {
  if (campaign.Company != run.common.CompanyCode) return Verdict::kEndScan;
  const Date today = run.programs.host().Now().date;
  if (!CampaignCalendar(campaign, {today, run.facts.TodayWeekday, past_limit}))
    return Verdict::kGoOn;

  // A campaign whose list is missing is skipped without a report; callers may rely on that.
  ClientList client_list(run.programs, run.files);
  if (!client_list.LoadClientList(campaign.ClientListFile)) return Verdict::kGoOn;
  return ChoosePass({run, campaign, client_list});
}

template <typename Record>
Verdict ScanCampaigns(const Run& run, const KeyedProgram<Record>& file, bool past_limit) {
  Record record;
  CampaignRunKey key{run.common.CompanyCode, {}, {}};
  const Access by_key{CampaignRunKey::kKeyNumber, BytesOf(key)};
  Answer answer = run.programs.GetFrom(file, record, by_key);
  for (; answer.found(); answer = run.programs.GetNext(file, record, by_key)) {
    const Verdict verdict = RunIfDue(run, CampaignIn(record), past_limit);
    if (verdict != Verdict::kGoOn) return verdict;
  }
  return run.failures.UnlessFailed(answer);
}

}  // namespace

Verdict CampaignLoop(const Run& run) {
  bool past_limit = false;
  const auto scan = [&](const auto& file) { return ScanCampaigns(run, file, past_limit); };
  const Verdict verdict =
      FirstObjection([&] { return ReadRunDateLimit(run, past_limit); },
                     [&] { return std::visit(scan, run.profile.files.campaigns); });
  run.screen.EndPass();
  return AfterScan(verdict);
}

}  // namespace stel
