// The turns of one user's work copies, between runs in one process and in others.

#include "platform/work_copy_runs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include "platform/root_folder.h"
#include "tests/support/child.h"
#include "tests/support/shell.h"

namespace stel {
namespace {

using namespace std::chrono_literals;

// A root that holds a store file, which is all that the turns need of it.
struct Root {
  Root() { WriteFile(folder / RootFolder::kStore, ""); }

  WorkCopyRuns Runs(std::chrono::milliseconds patience) const {
    return {beneath, RootFolder::kStore, patience};
  }

  TempFolder folder;
  Beneath beneath{folder.path()};
};

// Users are told apart by their names in capitals, as their work copies are found, whatever
// bytes the names hold: an accented capital (in Latin-1) is not the plain one, but a name in small
// letters is the same name.
TEST(WorkCopyRuns, UsersWhoseNamesDifferInCapitalsGoOnSideBySide) {
  struct Case {
    Text<8> first;
    Text<8> second;
    bool side_by_side;
  };
  const Case kCases[] = {
      {"ALVAREZ", "\xC1LVAREZ", true}, {"QUISPE", "\xD1UISPE", true},
      {"USER`", "USER{", true},        {"\xE1LVAREZ", "\xC1LVAREZ", true},
      {"alvarez", "ALVAREZ", false},   {"\xC1lvarez", "\xC1LVAREZ", false},
      {"quispe  ", "QUISPE", false},
  };
  const Root root;
  const WorkCopyRuns runs = root.Runs(20ms);
  for (const auto& [first, second, side_by_side] : kCases) {
    SCOPED_TRACE(testing::PrintToString(first.view()) + " and " +
                 testing::PrintToString(second.view()));
    const WorkCopyRuns::Turn held = runs.Enter(first);
    ASSERT_TRUE(held.lock.is_open()) << held.refusal;
    const WorkCopyRuns::Turn turn = runs.Enter(second);
    EXPECT_EQ(turn.lock.is_open(), side_by_side) << turn.refusal;
  }
}

// The real command: a run of one user goes on while another user's turn is held.
TEST(WorkCopyRuns, TheCommandRunsAUserWhileAnotherOneIsInTurn) {
  const TempFolder folder;
  const std::filesystem::path root = folder / "root";
  ASSERT_EQ(Stel(root, "sample --members 10").status, 0);
  const Beneath beneath(root);
  const WorkCopyRuns::Turn held = WorkCopyRuns(beneath, RootFolder::kStore, 0ms).Enter("ALVAREZ");
  ASSERT_TRUE(held.lock.is_open()) << held.refusal;
  for (const std::string generator : {"ENVIAMENSAJES", "VORAVORURARIRE"}) {
    const ShellResult result = Stel(root, "run " + generator + " --company 0001 --user \xC1LVAREZ");
    EXPECT_EQ(result.status, 0) << generator << ": " << result.err;
  }
}

// A first run of ALVAREZ's work copies, in another process: it holds the user's turn from its
// start until `then` returns, and exits with what `then` returns.
class FirstRun {
 public:
  FirstRun(const Root& root, const std::function<int()>& then)
      : process_([&] {
          const WorkCopyRuns::Turn turn = root.Runs(0ms).Enter("ALVAREZ");
          if (!turn.lock.is_open()) return 1;
          holding_.Send();
          return then();
        }) {
    holding_.Await();
  }

  int Wait() { return process_.Wait(); }

 private:
  Signal holding_;
  Child process_;
};

// A second run of a user waits for the first, however the first ends, and then goes on.
TEST(WorkCopyRuns, ASecondRunWaitsForTheFirstToEnd) {
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "the first is killed" : "the first ends");
    const Root root;
    FirstRun first(root, [&] {
      std::this_thread::sleep_for(300ms);
      if (killed) ::raise(SIGKILL);
      return 0;
    });
    const WorkCopyRuns::Turn turn = root.Runs(10s).Enter("ALVAREZ");
    EXPECT_TRUE(turn.lock.is_open()) << turn.refusal;
    EXPECT_EQ(first.Wait(), killed ? -1 : 0);
  }
}

// Past the patience, the second run gives up and says what it waited for.
TEST(WorkCopyRuns, ASecondRunSaysWhatItWaitedForWhenItGivesUp) {
  const Root root;
  const Signal end;
  FirstRun first(root, [&] {
    end.Await();
    return 0;
  });
  const auto start = std::chrono::steady_clock::now();
  const WorkCopyRuns::Turn turn = root.Runs(200ms).Enter("alvarez");
  EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
  EXPECT_FALSE(turn.lock.is_open());
  EXPECT_EQ(turn.refusal,
            "waited 200 milliseconds for another run of the work copies of user alvarez to end");
  end.Send();
  EXPECT_EQ(first.Wait(), 0);
}

}  // namespace
}  // namespace stel
