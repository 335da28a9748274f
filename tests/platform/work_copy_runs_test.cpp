// The turns of one user's work copies, between runs in one process and in others.

#include "platform/work_copy_runs.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/root_folder.h"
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
    ASSERT_TRUE(held.held.is_open()) << held.refusal;
    const WorkCopyRuns::Turn turn = runs.Enter(second);
    EXPECT_EQ(turn.held.is_open(), side_by_side) << turn.refusal;
  }
}

// The real command: a run of one user goes on while another user's turn is held.
TEST(WorkCopyRuns, TheCommandRunsAUserWhileAnotherOneIsInTurn) {
  const TempFolder folder;
  const std::filesystem::path root = folder / "root";
  ASSERT_EQ(Stel(root, "sample --members 10").status, 0);
  const Beneath beneath(root);
  const WorkCopyRuns::Turn held = WorkCopyRuns(beneath, RootFolder::kStore, 0ms).Enter("ALVAREZ");
  ASSERT_TRUE(held.held.is_open()) << held.refusal;
  for (const std::string generator : {"ENVIAMENSAJES", "VORAVORURARIRE"}) {
    const ShellResult result = Stel(root, "run " + generator + " --company 0001 --user \xC1LVAREZ");
    EXPECT_EQ(result.status, 0) << generator << ": " << result.err;
  }
}

}  // namespace
}  // namespace stel
