/*
 * Runs one campaign job for the company in the common area. SmsMainLine builds the helpers of a
 * run and, if the dialog lets it go on, hands them to SmsJobMain. That gathers the facts that hold
 * for the whole job, opens a channel and leaves the campaigns to CampaignLoop. The helpers work on
 * the same common area, so dates put there at the start reach the programs called later. Between
 * runs only has_run_ is kept.
 */
#include "programa/campaigns/generator.h"

#include <memory>
#include <optional>
#include <utility>

#include "programa/campaigns/campaign_loop.h"
#include "programa/campaigns/channels/channel.h"
#include "programa/common/folders.h"
#include "programa/services/activity_log.h"
#include "programa/services/local_file.h"
#include "programa/services/system_programs.h"

namespace stel {
namespace {

constexpr auto kSmsConfigs = AsCalled<SmsConfig, kStela09>();

// Puts today's date in place of the caller's two, for as long as it lives.
class TodaysDates {
 public:
  TodaysDates(Host& host, CommonArea& common)
      : common_(common),
        saved_process_date_(std::exchange(common.ProcessDate, host.Now().date)),
        saved_current_date_(std::exchange(common.CurrentDate, host.Now().date)) {}
  // A copy would put the saved dates back a second time, at the end of its own life.
  TodaysDates(const TodaysDates&) = delete;
  TodaysDates& operator=(const TodaysDates&) = delete;
  ~TodaysDates() {
    common_.ProcessDate = saved_process_date_;
    common_.CurrentDate = saved_current_date_;
  }

 private:
  CommonArea& common_;
  const Date saved_process_date_;
  const Date saved_current_date_;
};

// The file is read only if it opens. If either step fails, the date counts as 1 January 1980,
// whatever the read may have left in `date`.
Date ReadCutoffDate(FileHandler& files, const CommonArea& common) {
  const Text<37> path = Join(common.DataDrive, kExternalFolder, Text<11>("Stela17.Dat"));
  LocalFile file(files, FileOrganisation::kLines);
  Date date;
  const bool read = file.Open(path.view(), FileMode::kInput) == FileStatus::kOk &&
                    file.ReadNext(BytesOf(date)) == FileStatus::kOk;
  return read ? date : Date("19800101");
}

// Goes by the host's clock, even in a profile that keeps the caller's process date.
Digits<1> ReadWeekday(ProgramCaller& programs) {
  Digits<1> weekday;
  programs.Call(kWeekday, programs.common(), programs.host().Now().date, weekday);
  programs.host().Release(kWeekday.name());
  return weekday;
}

// Reads one of the company's own records, which it need not have. False if the job cannot go on.
template <typename Record>
bool ReadCompanyRecord(ProgramCaller& programs, RunFailures& failures,
                       const KeyedProgram<Record>& file, Record& record) {
  // The company is the key of the read, so it must be set before GetEqual.
  record.Company = programs.common().CompanyCode;
  const Answer answer = programs.GetEqual(file, record);
  if (answer.failed()) static_cast<void>(failures.ReportError(answer));  // The job ends either way.
  return !answer.failed();
}

void SmsJobMain(const GeneratorProfile& profile, const Services& services, ProgramCaller& programs,
                ProgressScreen& screen, RunFailures& failures, const TargetPhones& target_phones) {
  CommonArea& common = programs.common();
  std::optional<TodaysDates> todays_dates;
  // Must come before the calls below that are handed the common area. The optional lives until the
  // function ends, so an early return also gives the caller his dates back.
  if (profile.runs_on_todays_date) todays_dates.emplace(services.host, common);
  if (profile.delivers) LoadSystemLibraries(services.host);

  JobFacts facts{ReadCutoffDate(services.files, common), ReadWeekday(programs), {}};
  CompanyRatingRecord ratings;
  if (!ReadCompanyRecord(programs, failures, kOcrea436, ratings)) return;
  facts.company_ratings = ratings.Ratings;

  SmsConfig config;  // As it starts it has no channel and no cap.
  if (profile.delivers && !ReadCompanyRecord(programs, failures, kSmsConfigs, config)) return;

  ContactHistory history(programs, failures, profile.files.history);
  const std::unique_ptr<Channel> channel = MakeChannel({config, services, programs, failures});
  Outbox outbox(*channel, history, screen, config.MessageCap);
  const Run run{profile,        target_phones, facts,    common,  programs,
                services.files, screen,        failures, history, outbox};
  // Finish is for a channel that opened and a loop that ran to its end; after any other verdict it
  // is not called.
  if (channel->Open() == Verdict::kGoOn && CampaignLoop(run) == Verdict::kGoOn) channel->Finish();
}

}  // namespace

int Generator::SmsMainLine(const Services& services, CommonArea& common,
                           const TargetPhones& target_phones) {
  // The flag is set before any work, so a run that fails still counts as the first. Only Release
  // makes the next run a first one again.
  const bool first_run = !std::exchange(has_run_, true);
  if (profile_.delivers && first_run) services.host.LoadModuleLibrary("odbcrw32");

  // Readers of the log know every run but a generator's first to count one insert.
  std::optional<ActivityLog> log;
  if (!profile_.log_id.empty()) {
    log.emplace(services.host, common, profile_.log_id,
                first_run ? std::nullopt : std::optional(Operation::kInsert));
  }

  ProgramCaller programs(services.host, common);
  ProgressScreen screen(programs, profile_.shows_progress);
  RunFailures failures(programs, screen);
  if (screen.ShowDialog() == Verdict::kGoOn) {
    SmsJobMain(profile_, services, programs, screen, failures, target_phones);
  }
  // Reached also when the dialog refuses the run. The failures hold on to the screen, so they are
  // finished before it.
  failures.Finish();
  screen.Finish();
  return log ? log->HandOver(programs.fields()) : programs.return_code();
}

}  // namespace stel
