/*
 * Drives file access the way callers do, against real files in temporary folders: paths in DOS
 * spelling through LocalFile, single names through Beneath, and records appended by ActivityFile.
 * A second LocalFiles on the same root plays another process where only separate state matters. A
 * real Child is used where a process needs its own resource limit or must wait for a lock. Most
 * tests then look at the files themselves, because a returned status alone would not show a stray
 * file, a truncation or a torn line.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "platform/activity_file.h"
#include "platform/beneath.h"
#include "programa/services/local_file.h"
#include "programa/services/system_records.h"
#include "tests/support/child.h"
#include "tests/support/installation.h"

namespace stel {
namespace {

namespace fs = std::filesystem;

// Far longer than the 200 milliseconds for which a test below holds the log's lock, so that a slow
// machine does not use it up.
constexpr std::chrono::seconds kPatience{30};

TEST(LocalFiles, ReadsLinesOfEitherEndingWhateverTheCaseOfTheName) {
  Installation site;
  // Each line tries one rule: a CR LF ending, a line longer than the record, an empty line, and a
  // last line without an ending.
  WriteFile(site.root / "C/karu/Externos/Lista.txt", "1\r\n123456789\n\n1234567\r\nlast");
  LocalFile file(site.platform.files(), FileOrganisation::kLines);
  ASSERT_EQ(file.Open(R"(c:\KARU\externos\LISTA.TXT   )", FileMode::kInput), FileStatus::kOk);
  std::vector<std::string> lines;
  // The same buffer takes every record, so the blanks expected for the empty line also show that
  // nothing of the record before remains. Of 123456789 the 9 is dropped and does not become the
  // next record.
  for (Text<8> line; file.ReadNext(BytesOf(line)) == FileStatus::kOk;)
    lines.emplace_back(line.view());
  EXPECT_THAT(lines,
              testing::ElementsAre("1       ", "12345678", "        ", "1234567 ", "last    "));
  EXPECT_NE(file.Open(R"(C:\karu)", FileMode::kInput), FileStatus::kOk);
}

TEST(LocalFiles, AFileThatIsBeingWrittenIsNotReplaced) {
  Installation site;
  LocalFiles other_process(site.platform.root(), site.platform.console());
  LocalFile first(site.platform.files(), FileOrganisation::kLines);
  LocalFile second(other_process, FileOrganisation::kLines);
  ASSERT_EQ(first.Open(R"(C:\OUT)", FileMode::kOutput), FileStatus::kOk);
  ASSERT_EQ(first.Write("sent"), FileStatus::kOk);
  // The refusal has to come before the file is truncated; the content checked next would otherwise
  // be gone.
  EXPECT_EQ(second.Open(R"(C:\OUT)", FileMode::kOutput), FileStatus::kInUse);
  EXPECT_EQ(ReadFile(site.root / "C/OUT"), "sent\n");
}

TEST(LocalFiles, NoPathLeadsOutOfTheRoot) {
  Installation site;
  // The links lead out through a folder, through the drive itself, and through a name whose target
  // does not exist yet. The last one stays within the root and is refused all the same.
  fs::create_directory_symlink(site.folder.path(), site.root / "C/link");
  fs::create_directory_symlink(site.folder.path(), site.root / "D");
  fs::create_symlink(site.folder / "out", site.root / "C/dangling");
  fs::create_symlink(site.root / "stel.db", site.root / "C/store");
  LocalFile file(site.platform.files(), FileOrganisation::kLines);
  for (const char* path : {R"(C:\..\..\out)", "C:/../../out", "/tmp/out", R"(.:\..\out)",
                           R"(C:\link\out)", R"(D:\out)", R"(C:\dangling)", R"(C:\store)"}) {
    // Output mode is the strict case, since it may create or empty whatever the path reaches.
    EXPECT_NE(file.Open(path, FileMode::kOutput), FileStatus::kOk) << path;
  }
  EXPECT_FALSE(fs::exists(site.folder / "out"));
}

TEST(LocalFiles, ATemporaryListIsPrivateUntilRemoved) {
  Installation site;
  LocalFiles other_process(site.platform.root(), site.platform.console());
  // Two characters follow the path, as the result field does in a caller's storage.
  auto path_and_more =
      Join(Text<42>(R"(C:\karu\sistemas\temp\2026031510203040.dat)"), Text<2>("xx"));
  // The path fills all 42 bytes, with no blank or terminator after it, so code that reads beyond
  // the span would take the xx into the name.
  const Bytes path = BytesOf(path_and_more).first(42);

  LocalFile list(site.platform.files(), FileOrganisation::kIndexed);
  ASSERT_EQ(list.Open(ViewOf(path), FileMode::kOutput), FileStatus::kOk);
  // The key 00000009 comes twice, and the second write must succeed as well.
  for (const char* key : {"00000009", "00000001", "00000009"})
    ASSERT_EQ(list.Write(key), FileStatus::kOk);
  LocalFile theirs(other_process, FileOrganisation::kIndexed);
  // The same path opens for output here while the first list is still open, where a file of lines
  // would be in use. The lookup that follows finds none of the other's keys.
  ASSERT_EQ(theirs.Open(ViewOf(path), FileMode::kOutput), FileStatus::kOk);
  EXPECT_EQ(theirs.ReadByKey("00000001"), FileStatus::kKeyNotFound);

  Text<42> blank;
  // A blank path must remove nothing: the list is opened again afterwards and still has its keys.
  kRemoveTempFile(site.outside, BytesOf(blank), ServiceResult());
  ASSERT_EQ(list.Open(ViewOf(path), FileMode::kInput), FileStatus::kOk);
  EXPECT_EQ(list.ReadByKey("00000001"), FileStatus::kOk);
  EXPECT_EQ(list.ReadByKey("00000002"), FileStatus::kKeyNotFound);

  list.CloseUnchecked();
  // Closed first, then removed; only after both is this side expected to be idle. The list of the
  // other LocalFiles does not count here.
  kRemoveTempFile(site.outside, BytesOf(path), ServiceResult());
  EXPECT_TRUE(site.platform.files().idle());
}

// Another process dies in the middle of its write, after this one has written: this one's next
// record starts a line of its own, and the cut line stays as it is.
TEST(ActivityLog, ARecordNeverContinuesALineThatAnotherProcessCut) {
  const TempFolder folder;
  const Beneath root(folder.path());
  Console console;
  ActivityLogRecord record;
  record.Inserts = Digits<7>(1);
  ActivityFile log(root, "activity.log", console, kPatience);
  log.Receive(record);

  Child cut([&] {
    // With the signal ignored, a write over the limit fails with an error instead of killing the
    // child before it can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // Leaves room for exactly 100 more bytes, so the record is cut there. The limit is set in the
    // child and does not touch this process.
    const rlimit limit{fs::file_size(folder / "activity.log") + 100, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ActivityFile other(root, "activity.log", console, kPatience);
    other.Receive(record);
    // The child succeeds when its write failed; a 1 here would mean that no line was cut.
    return other.failed() ? 0 : 1;
  });
  ASSERT_EQ(cut.Wait(), 0);
  log.Receive(record);
  log.Receive(record);

  constexpr std::size_t kWhole = sizeof(ActivityLogRecord);
  EXPECT_THAT(Lines(ReadFile(folder / "activity.log")),
              testing::ElementsAre(testing::SizeIs(kWhole), testing::SizeIs(100),
                                   testing::SizeIs(kWhole), testing::SizeIs(kWhole)));
}

// Whatever its callers pass, a name reaches no file outside its folder, nor the folder itself.
TEST(Beneath, TakesOnlyTheNamesOfFilesInTheirFolders) {
  const TempFolder folder;
  fs::create_directory(folder / "inner");
  WriteFile(folder / "secret", "outside");
  const Beneath inner(folder / "inner");
  // The file named secret does exist one folder up, so ../secret would open if the name were
  // followed.
  for (const std::string name : {"", ".", "..", "../secret", "a/b", "/"}) {
    SCOPED_TRACE('"' + name + '"');
    const Opened file = inner.Open(name, O_RDONLY);
    EXPECT_FALSE(file.ok());
    // The reason is checked too, because a/b would fail anyway for want of a folder a.
    EXPECT_EQ(file.refused, "no name of a file in its folder");
    // The bad name now stands for a folder, before a good file name: every part of a path has to
    // pass, not just the last.
    const std::string path[] = {name, "file"};
    EXPECT_FALSE(inner.Open(path, O_RDWR | O_CREAT, Beneath::Spelling::kExact).ok());
    EXPECT_FALSE(inner.MakeFolders(path, Beneath::Spelling::kAnyCase).ok());
  }
  EXPECT_TRUE(fs::is_empty(folder / "inner"));
}

// Two processes start writing to a log whose last line was cut, and the first has found that
// and is writing its line feed: the other must wait for it, or add a line feed of its own.
TEST(ActivityLog, ACutLastLineOfTheLogGetsOneLineFeed) {
  const TempFolder folder;
  const fs::path path = folder / "activity.log";
  WriteFile(path, "cut");
  ActivityLogRecord record;
  record.Inserts = Digits<7>(1);
  const std::string line = std::string(ViewOf(record)) + '\n';

  // A flock lock belongs to one opening of the file, so the log that the child opens for itself
  // has to wait for this one.
  const FileDescriptor first(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
  ASSERT_EQ(::flock(first.get(), LOCK_EX), 0);
  Child second([&] {
    const Beneath root(folder.path());
    Console console;
    ActivityFile log(root, "activity.log", console, kPatience);
    log.Receive(record);
    return log.failed() ? 1 : 0;
  });
  // Gives the child time to reach the lock. If it is slower, the result is the same and only the
  // waiting goes untried.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The file now ends in a line feed. A child that had looked at the end before it got the lock
  // would add another, leaving an empty line between the two records.
  ASSERT_TRUE(first.WriteAll('\n' + line));
  ASSERT_EQ(::flock(first.get(), LOCK_UN), 0);
  ASSERT_EQ(second.Wait(), 0);
  EXPECT_EQ(ReadFile(path), "cut\n" + line + line);
}

// A pipe is refused from what its name shows: opening it would run its driver's open.
TEST(Beneath, RefusesAPipeWithoutOpeningIt) {
  const TempFolder folder;
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  // Non-blocking, so that the read below returns -1 at once when no open was seen. The watch has
  // to be in place before the pipe is asked for.
  const int events = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(::inotify_add_watch(events, (folder / "pipe").c_str(), IN_OPEN), 0);
  const Opened pipe = Beneath(folder.path()).Open("pipe", O_RDWR | O_CREAT);
  EXPECT_EQ(pipe.refused, "a named pipe");
  std::array<char, 4096> event{};
  EXPECT_EQ(::read(events, event.data(), event.size()), -1) << "the pipe was opened";
  ::close(events);
}

// Of the names that differ only in case, the one spelt as asked is taken, else the first in
// byte order, in the folders of the path too.
TEST(LocalFiles, TakeTheNameSpeltAsAskedElseTheFirstInByteOrder) {
  Installation site;
  const fs::path folder = site.root / "C/karu/Externos";
  // Capitals come before small letters in byte order, so the order is LISTA.txt, Lista.TXT,
  // lista.txt.
  for (const auto& [name, content] :
       {std::pair("lista.txt", "lower"), {"Lista.TXT", "mixed"}, {"LISTA.txt", "upper"}}) {
    WriteFile(folder / name, content);
  }
  const auto first_line = [&](const char* path) {
    LocalFile file(site.platform.files(), FileOrganisation::kLines);
    Text<8> line;
    EXPECT_EQ(file.Open(path, FileMode::kInput), FileStatus::kOk) << path;
    EXPECT_EQ(file.ReadNext(BytesOf(line)), FileStatus::kOk) << path;
    return std::string(line.trimmed());
  };
  // No file is spelt LISTA.TXT, so the first in byte order is taken; the next two calls find their
  // exact spelling although it is not the first.
  EXPECT_EQ(first_line(R"(C:\KARU\EXTERNOS\LISTA.TXT)"), "upper");
  EXPECT_EQ(first_line(R"(C:\karu\externos\Lista.TXT)"), "mixed");
  EXPECT_EQ(first_line(R"(C:\karu\Externos\lista.txt)"), "lower");
  EXPECT_EQ(first_line(R"(C:\karu\Externos\lista.TXT)"), "upper");
}

}  // namespace
}  // namespace stel
