// File systems of a test's own, in a mount namespace of its own.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cstdint>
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

// This process gets a mount namespace of its own, whose mounts reach no other namespace and go
// with it: one whose mounts are all private, or one in a user namespace of its own, where they
// receive from the others and send nothing back. A chroot may allow neither.
inline bool UnshareMounts() {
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

inline bool MountDisk(const std::filesystem::path& at, std::uintmax_t bytes,
                      unsigned long flags = 0) {
  const std::string size = "size=" + std::to_string((bytes + 4095) / 4096 * 4) + "k";
  return ::mount("stel-test", at.c_str(), "tmpfs", flags, size.c_str()) == 0;
}

// Whether this machine lets a process mount a file system of its own.
inline bool CanMountDisks() {
  const TempFolder folder;
  Child child([&] { return UnshareMounts() && MountDisk(folder.path(), 1 << 20) ? 0 : 1; });
  return child.Wait() == 0;
}

// In this process's own mount namespace, where only the superuser may: an ext4 file system of
// 64 MiB in the image, made with those options of mkfs.ext4.
inline bool MountExt4Disk(const std::filesystem::path& at, const std::filesystem::path& image,
                          const std::string& options) {
  if (::geteuid() != 0 || !UnshareMounts()) return false;
  const std::string made =
      "mkfs.ext4 -q -F " + options + ' ' + image.string() + " 64M >/dev/null 2>&1";
  const std::string mounted =
      "mount -o loop " + image.string() + ' ' + at.string() + " 2>/dev/null";
  return std::system(made.c_str()) == 0 && std::system(mounted.c_str()) == 0;
}

// With inodes of 128 bytes, which keep their times to the whole second, as older and small file
// systems do.
inline bool MountWholeSecondDisk(const std::filesystem::path& at,
                                 const std::filesystem::path& image) {
  return MountExt4Disk(at, image, "-I 128");
}

// With blocks of 1 KiB, which mkfs.ext4 gives to small file systems.
inline bool MountSmallBlockDisk(const std::filesystem::path& at,
                                const std::filesystem::path& image) {
  return MountExt4Disk(at, image, "-b 1024");
}

}  // namespace stel
