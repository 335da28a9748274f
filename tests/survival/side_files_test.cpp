// The store's log or index removed or replaced while a run and loads use the store.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <sstream>
#include <thread>

#include "runner/commands.h"
#include "tests/support/command_site.h"

namespace stel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr unsigned kMembers = 20000;

enum class Change {
  kRemove,
  kReplace,  // By a copy of it, renamed over it.
  kCut,      // To nothing, in place, as an operator shrinks a large file.
};

struct SideFileChange {
  const char* what;
  const char* file;
  Change change;
  unsigned members = kMembers;
  // Into the run. A cut harms only once the run has written frames of its own: in a larger run,
  // whose pages no longer fit in the cache.
  std::chrono::milliseconds after = 300ms;
};

const SideFileChange kChanges[] = {
    {"the index removed", "stel.db-shm", Change::kRemove},
    {"the index replaced", "stel.db-shm", Change::kReplace},
    {"the log removed", "stel.db-wal", Change::kRemove},
    {"the log replaced", "stel.db-wal", Change::kReplace},
    {"the log cut in place", "stel.db-wal", Change::kCut, 2 * kMembers, 400ms},
};

// A record of STELA47, as a load takes it.
std::string Code(unsigned number) {
  std::string record = "0001L" + std::to_string(100000 + number);
  record.resize(315, ' ');
  return record + '\n';
}

TEST(Survival, ASideFileRemovedOrReplacedMidRunLosesNothingThatWasDone) {
  for (const SideFileChange& change : kChanges) {
    SCOPED_TRACE(change.what);
    const CommandSite site("Q", change.members);
    const fs::path root = site.root();
    const TempFolder folder;

    // The loads begin once the file is changed, while the run goes on.
    Child run = site.StartRun();
    std::this_thread::sleep_for(change.after);
    const fs::path side = root / change.file;
    if (change.change == Change::kReplace) {
      fs::copy_file(side, root / "copy");
      fs::rename(root / "copy", side);
    } else if (change.change == Change::kCut) {
      fs::resize_file(side, 0);
    } else {
      fs::remove(side);
    }
    std::atomic<bool> run_ended = false;
    std::vector<int> loads;  // The exit status of each, by its record's number.
    std::thread loading([&] {
      // Some after the run too, which must find the store as whole as it was.
      for (int after = 0; after < 5; after += run_ended ? 1 : 0) {
        WriteFile(folder / "record", Code(loads.size()));
        loads.push_back(Stel(root, "load STELA47 " + (folder / "record").string()).status);
      }
    });
    const int status = run.Wait();
    run_ended = true;
    loading.join();

    EXPECT_THAT(QuerySqlite(root / "stel.db", "PRAGMA integrity_check"),
                testing::ElementsAre("ok"));
    EXPECT_THAT(status, testing::AnyOf(0, 1));
    const Phones recorded = site.Recorded();
    EXPECT_THAT(recorded.size(), testing::AnyOf(0, change.members)) << "the run is all or nothing";
    EXPECT_TRUE(site.Delivered() == recorded);
    EXPECT_EQ(recorded.empty(), status != 0);

    const std::string dump = Stel(root, "dump STELA47").out;
    std::vector<unsigned> done;
    std::vector<unsigned> lost;
    for (unsigned number = 0; number < loads.size(); ++number) {
      if (loads[number] != 0) continue;
      done.push_back(number);
      if (dump.find(Code(number)) == std::string::npos) lost.push_back(number);
    }
    EXPECT_THAT(done, testing::Not(testing::IsEmpty()));
    EXPECT_THAT(lost, testing::IsEmpty())
        << "of " << loads.size() << " loads, the run exiting " << status;

    ASSERT_EQ(site.StartRun().Wait(), 0);
    EXPECT_TRUE(site.Delivered() == site.Everyone());
  }
}

// The last process to close the store copies the log into stel.db. What a log that was cut before
// then held is lost, and the process says so.
TEST(Survival, ALogCutBeforeItIsCopiedBackIsSaid) {
  const TempFolder folder;
  const fs::path root = folder / "root";
  std::optional<std::string> closed;
  {
    Caller caller(root);
    std::istringstream records(Code(1) + Code(2));
    ASSERT_TRUE(Load(caller, *FindDataFile("STELA47"), records));
    fs::resize_file(root / "stel.db-wal", 0);
    closed = caller.platform().records().Close();
  }
  ASSERT_TRUE(closed.has_value()) << "said nothing";
  EXPECT_THAT(*closed, testing::HasSubstr("stel.db-wal: it was cut short"));
}

// Another process holds the lock of the activity log and never lets go, stopped or on a disk that
// hangs: a run of ten messages, each with its own record, waits for it once, and says why.
TEST(Survival, AHeldLockOfTheActivityLogIsWaitedForOnceForNoLongerThanThePatience) {
  CommandSite site("T", 10);
  const fs::path root = site.root();
  const FileDescriptor log(::open((root / "activity.log").c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::flock(log.get(), LOCK_EX), 0);

  const auto start = std::chrono::steady_clock::now();
  const ShellResult run = Stel(root, "run ENVIEMENSAJES --company 0001");
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(Lines(run.err),
              testing::Contains(
                  testing::HasSubstr("activity.log: another process held it for longer than 30"))
                  .Times(1));
  site.Collect();
  EXPECT_TRUE(site.Delivered() == site.Everyone());
  EXPECT_TRUE(site.Recorded() == site.Everyone());
  EXPECT_GE(waited, 30s);
  EXPECT_LT(waited, 40s);

  ASSERT_EQ(::flock(log.get(), LOCK_UN), 0);
}

}  // namespace
}  // namespace stel
