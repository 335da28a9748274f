// File systems of a test's own, in a mount namespace of its own.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/child.h"
#include "tests/support/temp_folder.h"

namespace stel {

// What is used of the file system that holds the folder.
inline std::uintmax_t UsedUnder(const std::filesystem::path& folder) {
  struct statvfs status {};
  ::statvfs(folder.c_str(), &status);
  return std::uintmax_t{status.f_blocks - status.f_bfree} * status.f_frsize;
}

// What a call to the system answered, in words.
inline std::string Answered(const std::string& call, int error) {
  return call + " fails: " + std::strerror(error);
}

// This process gets a mount namespace of its own, whose mounts reach no other namespace and go
// with it: one whose mounts are all private, or one in a user namespace of its own, where they
// receive from the others and send nothing back. Gives why neither can be had, in words, or
// nothing when one is. A chroot may allow neither: its / is no mount point to make private, and
// the system gives a process there no user namespace.
inline std::string UnshareMounts() {
  const uid_t user = ::getuid();
  const gid_t group = ::getgid();
  std::string why;
  if (::unshare(CLONE_NEWNS) != 0) {
    why = Answered("making a mount namespace", errno);
  } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    why = errno == EINVAL ? "/ is no mount point, as in a chroot, so its mounts cannot be private"
                          : Answered("making the mounts private", errno);
  } else {
    return "";
  }
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << user << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << group << " 1";
    return "";
  }
  // The system refuses a process in a chroot, and one of a user where users may have none.
  const int error = errno;
  return why + "; " + Answered("making a user namespace", error) +
         (error == EPERM ? " (in a chroot, or where users may have none)" : "");
}

inline bool MountDisk(const std::filesystem::path& at, std::uintmax_t bytes,
                      unsigned long flags = 0) {
  const std::string size = "size=" + std::to_string((bytes + 4095) / 4096 * 4) + "k";
  return ::mount("stel-test", at.c_str(), "tmpfs", flags, size.c_str()) == 0;
}

// Why this machine lets no process mount a file system of its own, in words; nothing if it does.
inline std::string WhyNoDisks() {
  const TempFolder folder;
  Child child([&] {
    std::string why = UnshareMounts();
    if (why.empty() && !MountDisk(folder.path(), 1 << 20)) why = Answered("a tmpfs mount", errno);
    std::ofstream(folder / "why") << why;
    return 0;
  });
  if (child.Wait() != 0) return "the process that tried it failed";
  return ReadFile(folder / "why");
}

// The reason that a test skips for, which `make test` shows.
inline std::string NoDisk(std::string why) {
  if (why.ends_with('.')) why.pop_back();
  return "It needs a file system of its own, and cannot mount one here: " + why + ".";
}

// In this process's own mount namespace, where only the superuser may: an ext4 file system of
// 64 MiB in the image, made with those options of mkfs.ext4. Gives why not, in words, or nothing
// once it is mounted.
inline std::string MountExt4Disk(const std::filesystem::path& at,
                                 const std::filesystem::path& image, const std::string& options) {
  if (::geteuid() != 0) return "only the superuser may mount a file system from an image";
  if (std::string why = UnshareMounts(); !why.empty()) return why;
  const std::filesystem::path said = image.string() + ".said";
  const auto run = [&](const std::string& command) {
    return std::system((command + " >" + said.string() + " 2>&1").c_str()) == 0;
  };
  if (run("mkfs.ext4 -q -F " + options + ' ' + image.string() + " 64M") &&
      run("mount -o loop " + image.string() + ' ' + at.string())) {
    return "";
  }
  // The first line of what the tool said, which names the tool.
  std::string why = ReadFile(said);
  why.resize(std::min(why.find('\n'), why.size()));
  return why.empty() ? "mkfs.ext4 or mount -o loop failed" : why;
}

// What a child that could not mount its disk exits with, having left why in the file `why` of
// its results' folder, for the test to skip with NoDisk.
inline constexpr int kCannotMount = 77;

// In a child: goes on once the disk is mounted, which `why` of a Mount function says; or ends
// the child with kCannotMount.
inline void RequireDisk(const std::string& why, const std::filesystem::path& folder) {
  if (why.empty()) return;
  std::ofstream(folder / "why") << why;
  std::_Exit(kCannotMount);
}

// With inodes of 128 bytes, which keep their times to the whole second, as older and small file
// systems do.
inline std::string MountWholeSecondDisk(const std::filesystem::path& at,
                                        const std::filesystem::path& image) {
  return MountExt4Disk(at, image, "-I 128");
}

// With blocks of 1 KiB, which mkfs.ext4 gives to small file systems.
inline std::string MountSmallBlockDisk(const std::filesystem::path& at,
                                       const std::filesystem::path& image) {
  return MountExt4Disk(at, image, "-b 1024");
}

}  // namespace stel
