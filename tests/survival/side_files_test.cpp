// The store's log or index removed or replaced while a run and loads use the store.

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/support/command_site.h"

namespace stel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr unsigned kMembers = 20000;

struct SideFileChange {
  const char* what;
  const char* file;
  bool replace;  // By a copy of it, renamed over it; else removed.
};

const SideFileChange kChanges[] = {
    {"the index removed", "stel.db-shm", false},
    {"the index replaced", "stel.db-shm", true},
    {"the log removed", "stel.db-wal", false},
    {"the log replaced", "stel.db-wal", true},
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
    const CommandSite site("Q", kMembers);
    const fs::path root = site.root();
    const TempFolder folder;

    // The loads begin once the file is changed, while the run goes on.
    Child run = site.StartRun();
    std::this_thread::sleep_for(300ms);
    const fs::path side = root / change.file;
    if (change.replace) {
      fs::copy_file(side, root / "copy");
      fs::rename(root / "copy", side);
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
    EXPECT_THAT(recorded.size(), testing::AnyOf(0, kMembers)) << "the run is all or nothing";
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

}  // namespace
}  // namespace stel
