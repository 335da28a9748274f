// Fails the Nth outside call of a small run, for every N.

#include <gmock/gmock.h>

#include "programa/services/record_manager.h"
#include "tests/support/institution.h"

namespace stel {
namespace {

using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Not;

struct Sweep {
  const char* name;
  Job job;
  Text<1> mode;
};

void PrintTo(const Sweep& sweep, std::ostream* out) { *out << sweep.name; }

// Each campaign's text is its id, so that a message and its history row can be matched.
class FaultyRun : public Institution {
 public:
  explicit FaultyRun(const Sweep& sweep) : Institution(sweep.mode), job_(sweep.job) {
    AddClients(2);
    WriteExternal("list", "1\n2\n");
    SmsCampaign clients = Campaign("CLIENTS", "CLIENTS");
    clients.ClientListFile = "list";
    Add(clients);

    LoanRecord loan = Loan(1);
    loan.InstallmentCount = "0001";
    Add(loan);
    Add(Installment(loan, 1, "20260101", 100));
    Add(Account(2));
    Add(LoanCampaign("HELLO", "HELLO"));
    AdmitSavingsStates();
    StoreConfig();
    outside.Attach();  // So that the run has its files still to open.
  }

  // Whether the run made that many calls.
  bool RunFailing(int n) {
    // Both hooks below count down the same number, so n runs over file actions, screen calls and
    // record manager calls in the order in which they happen.
    countdown_ = n;
    outside.fails = [this](std::string_view action) {
      const bool is_local =
          action.ends_with("list") || action.ends_with("input") || action.ends_with("other");
      return IsDue(!is_local);
    };
    intercept = [this](std::string_view program, Arguments arguments) {
      return Serve(program, arguments);
    };
    Run(job_);
    // If the run makes fewer than n calls, the countdown is still above zero and nothing has
    // failed.
    const bool failed = countdown_ <= 0;
    // From zero the next call counts to -1, so the hooks, though still installed, fail nothing in
    // a later run.
    countdown_ = 0;
    return failed;
  }

  Strings Recorded() {
    Strings rows;
    for (const ContactHistoryRow& row : History(job_)) {
      rows.push_back(std::string(row.Phone.trimmed()).append(":").append(row.Text.trimmed()));
    }
    return rows;
  }

  bool hit_channel_or_history = false;

 private:
  // True exactly once per countdown, at the call that brings it to zero.
  bool IsDue(bool is_channel_or_history) {
    if (--countdown_ != 0) return false;
    hit_channel_or_history = is_channel_or_history;
    return true;
  }

  bool Serve(std::string_view program, Arguments arguments) {
    if (program == "Stela07" || program == "Envios" || program == "TRANSAC") {
      // The earlier value is put back afterwards, so a nested call of one of these programs does
      // not clear the mark while the outer one is still running.
      const bool outer = std::exchange(within_channel_or_history_, true);
      outside.PassOn(program, arguments);
      within_channel_or_history_ = outer;
      return true;
    }
    // A screen call that is due only gets an error number and still goes on, as false is returned
    // for it below.
    if (program == kScreenRunTime && IsDue(false))
      RecordAt<ProgressControlBlock>(arguments[0]).ErrorNumber = Word(1);
    if (program != kRecordManager) return false;
    const RecordManagerCall call(arguments);
    call.status = Binary<Status>(Status::kIoError);
    // The status set above is the answer only if the call is due and so goes no further. A failed
    // unlock counts as a failure, but not as one that the run has to report.
    return IsDue(within_channel_or_history_ && call.request.operation != Operation::kUnlock);
  }

  Job job_;
  int countdown_ = 0;
  bool within_channel_or_history_ = false;
};

class FaultSweep : public testing::TestWithParam<Sweep> {};

TEST_P(FaultSweep, LosesNobodyAndLeavesNothingBehind) {
  const Job job = GetParam().job;
  const Strings everyone = {"5550000001:CLIENTS", "5550000002:CLIENTS"};
  int n = 0;
  // Each round takes a new site and fails one call later, until a run ends before its nth call or
  // an expectation fails.
  for (bool failed = true; failed && !HasFailure();) {
    SCOPED_TRACE("call " + std::to_string(++n));
    FaultyRun site(GetParam());
    failed = site.RunFailing(n);
    site.ExpectNothingLeftOpen();

    Strings reached = job == Job::kDelivery ? site.Delivered() : site.Recorded();
    EXPECT_THAT(reached, IsSupersetOf(site.Recorded())) << "a history row without its message";
    // Only a failure in a channel or in the history must show up as an error; others may pass
    // without one.
    if (site.hit_channel_or_history) {
      EXPECT_THAT(site.Errors(), Not(IsEmpty()));
    }

    // The same site runs again with no failure left, and must make up for whatever the first run
    // missed.
    site.Run(job);
    EXPECT_THAT(site.Errors(), IsEmpty());
    std::ranges::copy(site.Delivered(), std::back_inserter(reached));
    // A superset allows repeats: somebody reached in both runs passes, somebody reached in neither
    // does not.
    EXPECT_THAT(job == Job::kDelivery ? reached : site.Recorded(), IsSupersetOf(everyone));
  }
  // The last round is the one without a failure, so 51 rounds mean a run of 50 calls.
  EXPECT_GT(n, 50) << "the sweep did not reach into the run";
}

INSTANTIATE_TEST_SUITE_P(Survival, FaultSweep,
                         testing::Values(Sweep{"Xml", Job::kDelivery, "X"},
                                         Sweep{"Text", Job::kDelivery, "T"},
                                         Sweep{"Sql", Job::kDelivery, "S"},
                                         Sweep{"Queue", Job::kDelivery, "Q"},
                                         Sweep{"Loans", Job::kLoans, " "},
                                         Sweep{"LoansAndSavings", Job::kLoansAndSavings, " "}));

}  // namespace
}  // namespace stel
