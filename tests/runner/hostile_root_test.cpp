// The stel command in a root that holds what it must not write to, or that changes while it runs.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdio>

#include "tests/support/child.h"
#include "tests/support/institution.h"
#include "tests/support/shell.h"

namespace stel {
namespace {

namespace fs = std::filesystem;

using testing::AllOf;
using testing::HasSubstr;

// Relative to the root. The first test also compares names with it to choose the case that gets
// the delivery check.
constexpr const char* kOutput = "C/karu/Externos/SMS.TXT";

// A command that neither hangs nor waits long for anything.
ShellResult Bounded(const fs::path& root, const std::string& arguments) {
  // A hang ends as the status 124 of timeout, which fails the checks for 0 or 1 instead of
  // stalling the suite. The root and arguments are joined unquoted.
  return Shell("timeout 30 " STEL_COMMAND " --root " + root.string() + " " + arguments);
}

// Every name in the folder and below it, in order.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  // The iterator does not follow links to folders, so a planted link is listed by its own name
  // only.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    names.push_back(fs::relative(entry.path(), folder).string());
  // Iteration order is unspecified; sorting lets two listings be compared.
  std::ranges::sort(names);
  return names;
}

// What is planted at a name of the root. `target` is the file that a link names; it holds what
// the root had there, if anything. Whether it could be planted here.
struct Planted {
  const char* kind;
  const char* found;  // What the refusal says.
  bool within;        // The target lies in the root.
  // False means that the system refused the node. The link kinds throw on failure instead.
  bool (*plant)(const fs::path& at, const fs::path& target);
};

const Planted kPlanted[] = {
    {"a symbolic link out", "a symbolic link", false,
     [](const fs::path& at, const fs::path& target) {
       fs::create_symlink(target, at);
       return true;
     }},
    {"a symbolic link within", "a symbolic link", true,
     [](const fs::path& at, const fs::path& target) {
       // A relative link resolves from the folder that holds it: at C/karu/Externos/SMS.TXT it
       // becomes ../../../keep.txt.
       fs::create_symlink(fs::relative(target, at.parent_path()), at);
       return true;
     }},
    {"a dangling symbolic link", "a symbolic link", false,
     [](const fs::path& at, const fs::path& target) {
       // Opening this link to create a file would make "nothing" beside the target, which the test
       // looks for afterwards.
       fs::create_symlink(target.parent_path() / "nothing", at);
       return true;
     }},
    {"a hard link", "a second name", false,
     [](const fs::path& at, const fs::path& target) {
       // The name is still a regular file, so only its link count gives it away.
       fs::create_hard_link(target, at);
       return true;
     }},
    {"a named pipe", "a named pipe", false,
     [](const fs::path& at, const fs::path&) { return ::mkfifo(at.c_str(), 0666) == 0; }},
    {"a device", "a device", false,
     [](const fs::path& at, const fs::path&) {
       // Making a device takes a privilege that ordinary users lack; the test then skips this
       // kind.
       return ::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;  // Like /dev/null.
     }},
};

// Each test builds one sample institution and copies it for each case, so what one case plants or
// changes does not reach the next.
class HostileRoot : public testing::Test {
 protected:
  HostileRoot() {
    EXPECT_EQ(Stel(sample, "sample").status, 0);
    WriteFile(folder / "input", Padded("0009", 40) + '\n');
  }

  // A copy of the sample institution, at a new place.
  fs::path NewRoot() {
    fs::path root = folder / ("root" + std::to_string(++roots_));
    fs::copy(sample, root, fs::copy_options::recursive);
    return root;
  }

  std::string Arguments(const std::string& command) const {
    if (command == "run") return "run ENVIEMENSAJES --company 0001";
    if (command == "load") return "load STELA05 " + (folder / "input").string();
    return "dump STELA05";
  }

  TempFolder folder;
  // Declared after folder because members are initialized in that order and this path is built
  // from it.
  fs::path sample = folder / "sample";

 private:
  int roots_ = 0;
};

TEST_F(HostileRoot, EveryFileThatIsNotARegularOneWithOneNameIsRefused) {
  // Each name is paired with the commands tried against it: 16 pairs, times six planted kinds,
  // makes 96 cases.
  const std::pair<const char*, std::vector<std::string>> kNames[] = {
      {kOutput, {"run"}},
      {"C/karu/Externos/Stela17.Dat", {"run"}},
      {"activity.log", {"run", "load"}},
      {"stel.db", {"run", "load", "dump"}},
      {"stel.db-wal", {"run", "load", "dump"}},
      {"stel.db-shm", {"run", "load", "dump"}},
      {"stel.db-journal", {"run", "load", "dump"}}};
  for (const auto& [name, commands] : kNames) {
    for (const Planted& planted : kPlanted) {
      for (const std::string& command : commands) {
        SCOPED_TRACE(std::string(planted.kind) + " at " + name + ", " + command);
        const fs::path root = NewRoot();
        const fs::path target = planted.within ? root / "keep.txt" : folder / "outside";
        // A file the root already had moves to the target, so a link to it leads to the real
        // contents and the refusal cannot be put down to a bad file.
        fs::exists(root / name) ? fs::rename(root / name, target) : WriteFile(target, "kept");
        if (!planted.plant(root / name, target)) {
          std::printf("Not tried here, for want of the right: %s\n", planted.kind);
          fs::remove(target);
          continue;
        }
        // Both are taken after planting, so the planted name itself does not count as a change.
        const std::string before = ReadFile(target);
        const std::vector<std::string> names_before = NamesIn(root);

        const ShellResult result = Bounded(root, Arguments(command));
        EXPECT_EQ(result.status, 1);
        EXPECT_THAT(result.err,
                    AllOf(HasSubstr(fs::path(name).filename().string()), HasSubstr(planted.found)));
        EXPECT_EQ(ReadFile(target), before) << "written through";
        EXPECT_FALSE(fs::exists(folder / "nothing")) << "made through";
        // The prefix takes in the store and its -wal, -shm and -journal files. Names are compared
        // here, not contents.
        if (std::string(name).starts_with("stel.db")) {
          EXPECT_EQ(NamesIn(root), names_before) << "a refused store left the root changed";
        }
        if (std::string(name) == kOutput) {
          // Removes the planted name, not its target, so that the dump can show whether the
          // refused run recorded a message.
          fs::remove(root / name);
          EXPECT_EQ(Bounded(root, "dump STELA07").out, "") << "a message that was not delivered";
        }
        // The outside path is shared by all roots. A leftover hard-linked file would still have
        // its name in the old root when the next case wrote to it.
        fs::remove(target);
      }
    }
  }
}

TEST_F(HostileRoot, AFolderOnThePathThatIsALinkIsRefused) {
  for (const char* folder_name : {"C", "C/karu/Externos"}) {
    SCOPED_TRACE(folder_name);
    const fs::path root = NewRoot();
    const fs::path outside = folder / "outside";
    // The link leads to the real folder with its contents, so a run that followed it would find
    // what it needs.
    fs::rename(root / folder_name, outside);
    fs::create_directory_symlink(outside, root / folder_name);
    const ShellResult result = Bounded(root, Arguments("run"));
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, AllOf(HasSubstr(fs::path(folder_name).filename().string()),
                                  HasSubstr("a symbolic link")));
    // Where the output would land depends on the link: below karu/Externos when C is moved,
    // directly in outside when Externos is.
    EXPECT_FALSE(fs::exists(outside / "karu/Externos/SMS.TXT"));
    EXPECT_FALSE(fs::exists(outside / "SMS.TXT"));
    // The next pass renames a folder to this same path, which fails if a filled one is there.
    fs::remove_all(outside);
  }
}

TEST_F(HostileRoot, TheRootItselfMayBeNamedThroughALink) {
  const fs::path root = NewRoot();
  fs::create_directory_symlink(root, folder / "named");
  EXPECT_EQ(Bounded(folder / "named", Arguments("load")).status, 0);
  // Loading through the link and dumping through the real path shows that both reach the same
  // store.
  EXPECT_EQ(Bounded(root, Arguments("dump")).out, ReadFile(folder / "input"));
}

// The folder is checked by its open, and the file opened from it, so a swap between the two
// cannot send the file elsewhere.
TEST_F(HostileRoot, AFolderSwappedForALinkWhileRunsGoOnTakesNoWriteOutside) {
  const fs::path root = NewRoot();
  const fs::path outside = folder / "outside";
  // Gives a run that follows the swapped C a folder to write into, so an escape would leave a file
  // to find.
  fs::create_directories(outside / "karu/Externos");
  fs::create_directory_symlink(outside, root / "C.swap");
  fs::create_directory_symlink(outside / "karu/Externos", root / "C/karu/Externos.swap");
  Child swapper([&] {
    for (;;) {
      for (const char* swapped : {"C/karu/Externos", "C"}) {
        const std::string path = (root / swapped).string();
        // An even number of exchanges puts the folder back before the other is tried. With C left
        // swapped, C/karu/Externos would lead outside, where there is no Externos.swap.
        for (int i = 0; i < 100; ++i) {
          ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, (path + ".swap").c_str(), RENAME_EXCHANGE);
        }
      }
    }
    // Gives the lambda the int result that Child needs; the loop ends only when the process is
    // killed.
    return 0;
  });
  int refused = 0;
  for (int run = 0; run < 100; ++run) {
    const ShellResult result = Bounded(root, Arguments("run"));
    // A run may also miss the swaps and succeed, so other results are not failures here.
    if (result.status == 1 && result.err.find("a symbolic link") != std::string::npos) ++refused;
  }
  // True only if the swapper was still running, so the runs did not outlast it.
  EXPECT_TRUE(swapper.Kill());
  EXPECT_FALSE(fs::exists(outside / "karu/Externos/SMS.TXT"));
  EXPECT_FALSE(fs::exists(outside / "SMS.TXT"));
  // Without a refusal the checks above could pass with no run having met a link.
  EXPECT_GT(refused, 0) << "the swaps never met a run";
}

}  // namespace
}  // namespace stel
