// Real runs of the stel command on a root whose file system fills during the run.

#include <gmock/gmock.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <fstream>

#include "tests/support/command_site.h"

namespace stel {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kMembers = 3000;
constexpr std::uintmax_t kRoomEnough = std::uintmax_t{256} << 20;

// What is used of the file system that holds the folder.
std::uintmax_t UsedUnder(const fs::path& folder) {
  struct statvfs status {};
  ::statvfs(folder.c_str(), &status);
  return std::uintmax_t{status.f_blocks - status.f_bfree} * status.f_frsize;
}

// This process gets a mount namespace of its own, whose mounts reach no other namespace and go
// with it: one whose mounts are all private, or one in a user namespace of its own, where they
// receive from the others and send nothing back. A chroot may allow neither.
bool UnshareMounts() {
  const uid_t user = ::getuid();
  const gid_t group = ::getgid();
  if (::unshare(CLONE_NEWNS) == 0 &&
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) {
    return true;
  }
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  std::ofstream("/proc/self/setgroups") << "deny";
  std::ofstream("/proc/self/uid_map") << "0 " << user << " 1";
  std::ofstream("/proc/self/gid_map") << "0 " << group << " 1";
  return true;
}

bool MountDisk(const fs::path& at, std::uintmax_t bytes, unsigned long flags = 0) {
  const std::string size = "size=" + std::to_string((bytes + 4095) / 4096 * 4) + "k";
  return ::mount("stel-test", at.c_str(), "tmpfs", flags, size.c_str()) == 0;
}

// Whether this machine lets a process mount a file system of its own.
bool CanMountDisks() {
  const TempFolder folder;
  Child child([&] { return UnshareMounts() && MountDisk(folder.path(), 1 << 20) ? 0 : 1; });
  return child.Wait() == 0;
}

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

// In a process of its own, which it ends.
// With `fill_at_commit`, the first run fills the disk when it asks for the SQL commit.
[[noreturn]] void RunTwiceOnADisk(const CommandSite& site, std::uintmax_t room, bool fill_at_commit,
                                  const fs::path& results) {
  const fs::path disk = results.parent_path() / "disk";
  fs::create_directory(disk);
  if (!UnshareMounts() || !MountDisk(disk, kRoomEnough)) std::_Exit(10);
  fs::copy(site.root(), disk / "root", fs::copy_options::recursive);
  const std::uintmax_t used = UsedUnder(disk);
  if (!MountDisk(disk, used + room, MS_REMOUNT)) std::_Exit(11);

  TwoRuns runs;
  const fs::path filler = disk / "filler";
  runs.first =
      site.StartRunIn(disk / "root", fill_at_commit
                                         ? Preloading(FILL_AT_COMMIT, "STEL_FILL_AT_COMMIT", filler)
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
  if (!CanMountDisks()) GTEST_SKIP() << "This machine gives no mount namespace of one's own.";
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
  if (!CanMountDisks()) GTEST_SKIP() << "This machine gives no mount namespace of one's own.";
  const CommandSite site("S", kMembers);
  const TwoRuns runs = RunTwice(site, kRoomEnough, true);
  EXPECT_EQ(runs.delivered_first, kMembers);
  EXPECT_EQ(runs.recorded_first, kMembers);
  EXPECT_EQ(runs.second, 0);
  EXPECT_TRUE(runs.everyone_reached_once) << "somebody got a second message";
  EXPECT_TRUE(runs.everyone_recorded);
}

}  // namespace
}  // namespace stel
