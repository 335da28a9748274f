// A host that keeps the libraries loaded for many runs, as the core system does.

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "runner/caller.h"
#include "runner/commands.h"
#include "tests/support/command_site.h"
#include "tests/support/disks.h"
#include "tests/support/institution.h"

namespace stel {
namespace {

namespace fs = std::filesystem;

std::uintmax_t SizeOf(const std::filesystem::path& file) {
  std::error_code missing;
  const std::uintmax_t size = std::filesystem::file_size(file, missing);
  return missing ? 0 : size;
}

// Another program checkpoints between the runs, so that each run starts the log afresh: the
// files must then stay at what one run needs, however many runs there are.
TEST(LongHost, KeepsTheLogAndItsIndexAsSmallAsOneRunNeeds) {
  Institution site("S");
  site.Add(Campaign());
  std::uintmax_t log_at_ten = 0;
  std::uintmax_t index_at_ten = 0;
  for (unsigned run = 1; run <= 50; ++run) {
    site.Add(Client(run));
    site.Run();
    ASSERT_THAT(site.Errors(), testing::IsEmpty()) << "run " << run;
    ASSERT_THAT(QuerySqlite(site.root / "stel.db", "PRAGMA wal_checkpoint"),
                testing::ElementsAre(testing::StartsWith("0|")));
    if (run == 10) {
      log_at_ten = SizeOf(site.root / "stel.db-wal");
      index_at_ten = SizeOf(site.root / "stel.db-shm");
    }
  }
  EXPECT_THAT(site.Reached(), testing::SizeIs(50));
  constexpr std::uintmax_t kSlack = std::uintmax_t{64} * 1024;
  EXPECT_LE(SizeOf(site.root / "stel.db-wal"), log_at_ten + kSlack);
  EXPECT_LE(SizeOf(site.root / "stel.db-shm"), index_at_ten + kSlack);
}

// Longer than a host's calls take to follow one another in a burst, within which a call that
// only reads need not look at the store's files again.
constexpr std::chrono::milliseconds kIdle{5};

// Runs of the delivery generator on one platform that stays started.
struct HostThatStaysUp {
  explicit HostThatStaysUp(const fs::path& root) : caller(root) {}

  // Whether the run showed no error.
  bool Run() {
    caller.common().CompanyCode = "0001";
    caller.common().ErrorFlag = "0";
    return RunGenerator(caller, *FindGenerator("ENVIEMENSAJES"), {});
  }

  // Whether a read of the clients' file went through.
  bool Read() {
    std::ostringstream records;
    return Dump(caller, *FindDataFile("OCLIA01"), records);
  }

  Caller caller;
};

// Members from `first` to `last`, as `stel load OCLIA01` takes them.
std::string Clients(unsigned first, unsigned last) {
  std::string records;
  for (unsigned member = first; member <= last; ++member)
    records.append(ViewOf(Client(member))).push_back('\n');
  return records;
}

Phones PhonesOf(unsigned first, unsigned last) {
  Phones phones;
  for (unsigned member = first; member <= last; ++member) phones.emplace(PhoneOf(member).view());
  return phones;
}

// Others go on with the copy, and so must the host once it has been refused.
TEST(LongHost, GoesOnWithTheRootsFilesOnceItsIndexWasReplaced) {
  const CommandSite site("Q", 20);
  const fs::path root = site.root();
  const TempFolder folder;
  const auto load = [&](unsigned first, unsigned last) {
    WriteFile(folder / "clients", Clients(first, last));
    return Stel(root, "load OCLIA01 " + (folder / "clients").string()).status;
  };
  HostThatStaysUp host(root);
  ASSERT_TRUE(host.Run());

  fs::copy_file(root / "stel.db-shm", root / "copy");
  fs::rename(root / "copy", root / "stel.db-shm");
  ASSERT_EQ(load(21, 30), 0);
  EXPECT_FALSE(host.Run()) << "a run on the index that was replaced";
  ASSERT_EQ(load(31, 40), 0);
  EXPECT_TRUE(host.Run());
  EXPECT_TRUE(host.Run());
  EXPECT_TRUE(site.Delivered() == PhonesOf(1, 40));
  EXPECT_TRUE(site.Recorded() == PhonesOf(1, 40));
}

// A host whose store cannot be opened afresh, for the index is a folder now, tries again at each
// call, and goes on once it can.
TEST(LongHost, OpensItsStoreAfreshOnceItCanAfterItCouldNot) {
  const CommandSite site("Q", 20);
  const fs::path root = site.root();
  HostThatStaysUp host(root);
  ASSERT_TRUE(host.Run());
  ASSERT_THAT(QuerySqlite(root / "stel.db", "PRAGMA wal_checkpoint"),
              testing::ElementsAre(testing::StartsWith("0|")));
  fs::remove(root / "stel.db-shm");
  fs::create_directory(root / "stel.db-shm");
  std::this_thread::sleep_for(kIdle);
  EXPECT_FALSE(host.Read()) << "a read through the removed index";
  EXPECT_FALSE(host.Read()) << "a read without an index";
  fs::remove(root / "stel.db-shm");
  EXPECT_TRUE(host.Read());
  EXPECT_TRUE(host.Run());
}

// A host finds a log that was moved or cut at its next call, a read too, and lets go of it before
// that call returns: others are not refused meanwhile, and the host's later calls commit. The log
// is copied into the store first, so that it holds nothing that its loss would take.
TEST(LongHost, LetsGoOfALogMovedOrCutInTheCallThatFindsIt) {
  const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> changes = {
      {"replaced",
       [](const fs::path& log) {
         fs::copy_file(log, log.string() + ".copy");
         fs::rename(log.string() + ".copy", log);
       }},
      {"cut", [](const fs::path& log) { fs::resize_file(log, 0); }},
      {"removed", [](const fs::path& log) { fs::remove(log); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    const CommandSite site("Q", 20);
    const fs::path root = site.root();
    const TempFolder folder;
    WriteFile(folder / "clients", Clients(21, 30));
    HostThatStaysUp host(root);
    ASSERT_TRUE(host.Run());
    ASSERT_THAT(QuerySqlite(root / "stel.db", "PRAGMA wal_checkpoint"),
                testing::ElementsAre(testing::StartsWith("0|")));
    ASSERT_TRUE(host.Read());
    change(root / "stel.db-wal");
    std::this_thread::sleep_for(kIdle);
    EXPECT_FALSE(host.Read()) << "a read through the old log";
    const ShellResult load = Stel(root, "load OCLIA01 " + (folder / "clients").string());
    EXPECT_EQ(load.status, 0) << load.err;
    EXPECT_TRUE(host.Read());
    EXPECT_TRUE(host.Run());
    EXPECT_TRUE(site.Delivered() == PhonesOf(1, 30));
    EXPECT_TRUE(site.Recorded() == PhonesOf(1, 30));
  }
}

// In a process of its own, on a file system of its own: the first run fills it, the next ones
// have room again. What the runs delivered and recorded goes to `results`.
[[noreturn]] void RunOnAFillingDisk(const CommandSite& site, const fs::path& results) {
  const fs::path disk = results.parent_path() / "disk";
  fs::create_directory(disk);
  constexpr std::uintmax_t kRoom = std::uintmax_t{64} << 20;
  if (!UnshareMounts().empty() || !MountDisk(disk, kRoom)) std::_Exit(10);
  fs::copy(site.root(), disk / "root", fs::copy_options::recursive);
  std::string outcome;
  std::uintmax_t log_after_full = 0;
  {
    HostThatStaysUp host(disk / "root");
    {
      const FileDescriptor filler(
          ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
      off_t filled = 0;
      for (off_t chunk = off_t{1} << 26; chunk >= 4096;) {
        if (::fallocate(filler.get(), 0, filled, chunk) == 0) {
          filled += chunk;
        } else {
          chunk /= 2;
        }
      }
    }
    outcome += host.Run() ? '0' : '1';
    fs::remove(disk / "filler");
    log_after_full = SizeOf(disk / "root/activity.log");
    for (int run = 0; run < 3; ++run) outcome += host.Run() ? '0' : '1';
  }
  const bool log_grew = SizeOf(disk / "root/activity.log") > log_after_full;
  std::ofstream(results) << outcome << ' ' << (site.Delivered(disk / "root") == site.Everyone())
                         << ' ' << (site.Recorded(disk / "root") == site.Everyone()) << ' '
                         << log_grew;
  std::_Exit(0);
}

TEST(LongHost, CommitsAgainOnceTheDiskHasRoomAfterItFilledDuringARun) {
  if (const std::string why = WhyNoDisks(); !why.empty()) GTEST_SKIP() << NoDisk(why);
  const CommandSite site("S", 300);
  site.EmptyTable();
  const TempFolder folder;
  Child child([&]() -> int { RunOnAFillingDisk(site, folder / "results"); });
  ASSERT_EQ(child.Wait(), 0);
  std::string outcome;
  bool everyone_reached_once = false;
  bool everyone_recorded = false;
  bool log_grew = false;
  std::ifstream(folder / "results") >> outcome >> everyone_reached_once >> everyone_recorded >>
      log_grew;
  EXPECT_EQ(outcome, "1000") << "each run after the full one commits";
  EXPECT_TRUE(everyone_reached_once);
  EXPECT_TRUE(everyone_recorded);
  EXPECT_TRUE(log_grew) << "the activity log was not written again";
}

// The outcome of the host's run after the index was replaced, whether the loads meanwhile were
// kept once the host had gone, and whether a later run reached everyone once.
[[noreturn]] void ReplaceWithinTheSecond(const CommandSite& site, const fs::path& results) {
  const fs::path disk = results.parent_path() / "disk";
  fs::create_directory(disk);
  RequireDisk(MountWholeSecondDisk(disk, results.parent_path() / "image"), results.parent_path());
  fs::copy(site.root(), disk / "root", fs::copy_options::recursive);
  const fs::path root = disk / "root";
  WriteFile(disk / "clients", Clients(21, 30));
  bool refused = false;
  {
    HostThatStaysUp host(root);
    if (!host.Run()) std::_Exit(11);
    // Early in a second, so that all that follows falls within it: another change of the root,
    // a run that looks at the root well after it, past any step of a part of a second, then the
    // index replaced, and a run that looks again.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::this_thread::sleep_for(std::chrono::nanoseconds(1'000'000'000 - now.tv_nsec + 10'000'000));
    WriteFile(root / "other", "");
    fs::remove(root / "other");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (!host.Run()) std::_Exit(12);
    fs::copy_file(root / "stel.db-shm", disk / "copy");
    fs::rename(disk / "copy", root / "stel.db-shm");
    if (Stel(root, "load OCLIA01 " + (disk / "clients").string()).status != 0) std::_Exit(13);
    refused = !host.Run();
  }
  const bool kept = Stel(root, "dump OCLIA01").out.find(Clients(21, 30)) != std::string::npos;
  const bool reached = HostThatStaysUp(root).Run() && site.Delivered(root) == PhonesOf(1, 30);
  std::ofstream(results) << refused << ' ' << kept << ' ' << reached;
  std::_Exit(0);
}

// On a file system that keeps whole seconds, a change within the second of another leaves the
// root's change time as it was.
TEST(LongHost, FindsItsIndexReplacedWithinTheSecondOfAnotherChange) {
  const CommandSite site("Q", 20);
  const TempFolder folder;
  Child child([&]() -> int { ReplaceWithinTheSecond(site, folder / "results"); });
  const int status = child.Wait();
  if (status == kCannotMount) GTEST_SKIP() << NoDisk(ReadFile(folder / "why"));
  ASSERT_EQ(status, 0);
  bool refused = false;
  bool kept = false;
  bool reached = false;
  std::ifstream(folder / "results") >> refused >> kept >> reached;
  EXPECT_TRUE(refused) << "the host wrote after its index was replaced";
  EXPECT_TRUE(kept) << "a load that was done is lost";
  EXPECT_TRUE(reached);
}

}  // namespace
}  // namespace stel
