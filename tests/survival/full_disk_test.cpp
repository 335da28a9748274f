// Real runs of the stel command on a root whose file system fills during the run.

#include <gmock/gmock.h>

#include <fstream>

#include "tests/support/command_site.h"
#include "tests/support/disks.h"
#include "tests/support/shell.h"

namespace stel {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kMembers = 3000;
constexpr std::uintmax_t kRoomEnough = std::uintmax_t{256} << 20;

// Two runs of the site on a file system of its own: the first with `room` bytes to spare, the
// second, after it, with room enough.
struct TwoRuns {
  int first = 0;
  std::size_t delivered_first = 0;
  std::size_t recorded_first = 0;
  std::uintmax_t grown = 0;  // What the first run added to the file system.
  int second = 0;
  bool everyone_reached_once = false;
  bool everyone_recorded = false;
};

// Fills the disk of that file at that moment of the run.
std::function<void()> FillingAt(const std::string& moment, const fs::path& filler) {
  return [=] {
    Preloading(FILL_DISK, "STEL_FILL_DISK", filler)();
    ::setenv("STEL_FILL_AT", moment.c_str(), 1);
  };
}

// In a process of its own, which it ends.
// With `fill_at_commit`, the first run fills the disk when it asks for the SQL commit.
[[noreturn]] void RunTwiceOnADisk(const CommandSite& site, std::uintmax_t room, bool fill_at_commit,
                                  const fs::path& results) {
  const fs::path disk = results.parent_path() / "disk";
  fs::create_directory(disk);
  if (!UnshareMounts().empty() || !MountDisk(disk, kRoomEnough)) std::_Exit(10);
  fs::copy(site.root(), disk / "root", fs::copy_options::recursive);
  const std::uintmax_t used = UsedUnder(disk);
  if (!MountDisk(disk, used + room, MS_REMOUNT)) std::_Exit(11);

  TwoRuns runs;
  const fs::path filler = disk / "filler";
  runs.first = site.StartRunIn(disk / "root", fill_at_commit ? FillingAt("commit", filler)
                                                             : std::function<void()>())
                   .Wait();
  runs.grown = UsedUnder(disk) - used;
  runs.delivered_first = site.Delivered(disk / "root").size();
  runs.recorded_first = site.Recorded(disk / "root").size();
  fs::remove(filler);
  if (!MountDisk(disk, kRoomEnough, MS_REMOUNT)) std::_Exit(12);
  runs.second = site.StartRunIn(disk / "root").Wait();
  runs.everyone_reached_once = site.Delivered(disk / "root") == site.Everyone();
  runs.everyone_recorded = site.Recorded(disk / "root") == site.Everyone();
  std::ofstream(results) << runs.first << ' ' << runs.delivered_first << ' ' << runs.recorded_first
                         << ' ' << runs.grown << ' ' << runs.second << ' '
                         << runs.everyone_reached_once << ' ' << runs.everyone_recorded;
  std::_Exit(0);
}

TwoRuns RunTwice(const CommandSite& site, std::uintmax_t room, bool fill_at_commit = false) {
  site.EmptyTable();
  const TempFolder folder;
  Child child([&]() -> int { RunTwiceOnADisk(site, room, fill_at_commit, folder / "results"); });
  EXPECT_EQ(child.Wait(), 0) << "a small file system cannot be mounted";
  TwoRuns runs;
  std::ifstream(folder / "results") >> runs.first >> runs.delivered_first >> runs.recorded_first >>
      runs.grown >> runs.second >> runs.everyone_reached_once >> runs.everyone_recorded;
  return runs;
}

// Mode "S" commits the table before the history: the store must be ready before then.
TEST(Survival, AFullDiskUnderTheStoreOfModeSSendsNobodyAMessageTwice) {
  if (const std::string why = WhyNoDisks(); !why.empty()) GTEST_SKIP() << NoDisk(why);
  const CommandSite site("S", kMembers);
  const TwoRuns whole = RunTwice(site, kRoomEnough);
  ASSERT_EQ(whole.first, 0);
  ASSERT_EQ(whole.recorded_first, kMembers);
  ASSERT_GT(whole.grown, 0);

  int kept = 0;
  for (int percent = 3; percent < 100; percent += 6) {
    SCOPED_TRACE(std::to_string(percent) + "% of the room that a run needs");
    const TwoRuns runs = RunTwice(site, whole.grown * percent / 100);
    if (runs.first == 0) {
      ++kept;
      EXPECT_EQ(runs.delivered_first, kMembers);
      EXPECT_EQ(runs.recorded_first, kMembers);
    } else {
      EXPECT_EQ(runs.first, 1);
      EXPECT_EQ(runs.delivered_first, 0);
      EXPECT_EQ(runs.recorded_first, 0);
    }
    EXPECT_EQ(runs.second, 0);
    EXPECT_TRUE(runs.everyone_reached_once);
    EXPECT_TRUE(runs.everyone_recorded);
  }
  EXPECT_LT(kept, 10) << "the disk filled in too few runs";
}

// The store's commit follows the SQL commit, and writes only where room was made for it before.
TEST(Survival, ADiskThatFillsAtTheSqlCommitStillKeepsTheRunWhole) {
  if (const std::string why = WhyNoDisks(); !why.empty()) GTEST_SKIP() << NoDisk(why);
  const CommandSite site("S", kMembers);
  const TwoRuns runs = RunTwice(site, kRoomEnough, true);
  EXPECT_EQ(runs.delivered_first, kMembers);
  EXPECT_EQ(runs.recorded_first, kMembers);
  EXPECT_EQ(runs.second, 0);
  EXPECT_TRUE(runs.everyone_reached_once) << "somebody got a second message";
  EXPECT_TRUE(runs.everyone_recorded);
}

// In a process of its own, on a file system of 1 KiB blocks: a run whose disk fills just as it
// maps the store's index, then a run with room again. Writes the first run's exit status, whether
// it said that the disk is full, the second's exit status, and whether everyone got one message.
[[noreturn]] void FillAtTheMappingOfTheIndex(const CommandSite& site, const fs::path& results) {
  const fs::path disk = results.parent_path() / "disk";
  fs::create_directory(disk);
  RequireDisk(MountSmallBlockDisk(disk, results.parent_path() / "image"), results.parent_path());
  const fs::path root = disk / "root";
  fs::copy(site.root(), root, fs::copy_options::recursive);
  FillingAt("map", disk / "filler")();
  const ShellResult first = Stel(root, "run ENVIEMENSAJES --company 0001");
  ::unsetenv("LD_PRELOAD");
  fs::remove(disk / "filler");
  const ShellResult second = Stel(root, "run ENVIEMENSAJES --company 0001");
  std::ofstream(results) << first.status << ' '
                         << (first.err.find("disk full") != std::string::npos) << ' '
                         << second.status << ' ' << (site.Delivered(root) == site.Everyone());
  std::_Exit(0);
}

// Every block of the index is there before it is mapped, whatever the file system's block size:
// a write to a page without one would kill the process.
TEST(Survival, ADiskOfSmallBlocksThatFillsAsTheIndexIsMappedIsFullNotFatal) {
  const CommandSite site("Q", 20);
  const TempFolder folder;
  Child child([&]() -> int { FillAtTheMappingOfTheIndex(site, folder / "results"); });
  const int status = child.Wait();
  if (status == kCannotMount) GTEST_SKIP() << NoDisk(ReadFile(folder / "why"));
  ASSERT_EQ(status, 0);
  int first = 0;
  bool said_full = false;
  int second = 0;
  bool everyone_reached_once = false;
  std::ifstream(folder / "results") >> first >> said_full >> second >> everyone_reached_once;
  EXPECT_EQ(first, 1);
  EXPECT_TRUE(said_full);
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(everyone_reached_once);
}

}  // namespace
}  // namespace stel
