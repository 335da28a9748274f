// Two real processes on one store.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <list>
#include <thread>

#include "programa/access/files/stela10.h"
#include "tests/platform/store_client.h"
#include "tests/support/child.h"

namespace stel {
namespace {

using enum Operation;
using namespace std::chrono_literals;

struct User {
  explicit User(const TempFolder& folder, Patience patience = {})
      : manager(folder / "store", patience) {
    // The results are not looked at: a file that another user has made already answers 59 here,
    // and the opening then finds it.
    for (StoreClient* client : {&file, &second_file}) {
      client->Create(kKeepExistingFile);
      client->Open();
    }
  }

  RecordManager manager;
  StoreClient file{manager, R"(C:\ONE)"};
  StoreClient second_file{manager, R"(C:\TWO)"};
};

TEST(TwoProcesses, AWriterWaitsAndAnswers84WhileReadersGoOn) {
  TempFolder folder;
  Signal writing;
  Signal finish;
  Child other([&] {
    User user(folder);
    user.file.Put(kInsert, "k1old");
    user.file.Do(kBegin);
    user.file.Put(kUpdate, "k1new");
    writing.Send();
    finish.Await();
    return user.file.Do(kEnd);
  });
  // From here on the other process holds an update that it has not committed, until it is told to
  // finish.
  writing.Await();

  User user(folder, {.for_the_store = 50ms});
  ASSERT_EQ(user.file.Do(kGetFirst), 0);
  EXPECT_EQ(user.file.record, "k1old ");
  // The wait is measured because 84 must not come at once: the update tries for at least 900 ms,
  // far beyond the 50 ms allowed for the store.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(user.file.Put(kUpdate, "k1my"), 84);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 900ms);
  EXPECT_EQ(user.file.Do(kBegin), 84);
  EXPECT_EQ(user.file.Create(), 84);

  finish.Send();
  ASSERT_EQ(other.Wait(), 0);
  // The lock is gone, but the row has changed since this user read it. Writing would wipe out the
  // other's update, so 80 is due until the row is read again.
  EXPECT_EQ(user.file.Put(kUpdate, "k1my"), 80);
  EXPECT_EQ(user.file.Do(kDelete), 80);
  ASSERT_EQ(user.file.Do(kGetFirst), 0);
  EXPECT_EQ(user.file.record, "k1new ");
}

TEST(TwoProcesses, AnAccessProgramGetsItsUpdatePastALockAndAConflict) {
  static constexpr auto kProgram = AsCalled<CampaignLoanCodeEntry, kStela10>();
  TempFolder folder;
  const auto common = std::make_unique<CommonArea>();
  common->LockRetryLimit = "9999";
  CampaignLoanCodeEntry entry{"0001", "CAMPAIGN", "01", "0002", "FIRST"};
  const auto update = [&](ProgramCaller& programs, const Text<21>& tail) {
    entry.tail = tail;
    return programs.Issue(kProgram, kUpdate, BytesOf(entry), {.mode = kNormalMode}).found();
  };
  // The two signals serve twice. In the first round the other process changes the row after it was
  // read here, which makes a conflict; in the second it changes the row within an open
  // transaction, which makes a lock.
  Signal read;
  Signal changed;
  Child other([&] {
    // Nothing may be read before the parent has inserted the row, and the first signal comes after
    // that.
    read.Await();
    Platform platform(folder.path());
    ProgramCaller programs(platform.host(), *common);
    bool ok = programs.GetEqual(kProgram, entry, {.mode = kNormalMode}).found();
    ok = ok && update(programs, "THEIRS");
    changed.Send();
    read.Await();
    ok = ok && programs.Issue(kProgram, kBegin, BytesOf(entry), {}).found();
    ok = ok && update(programs, "THEIRS AGAIN");
    changed.Send();
    // The transaction stays open after the signal, so the parent's update, with 20 ms of patience
    // for a record, runs into the lock and has to try again.
    std::this_thread::sleep_for(300ms);
    return ok && programs.Issue(kProgram, kEnd, BytesOf(entry), {}).found() ? 0 : 1;
  });

  Platform platform(folder.path(), {.for_a_record = 20ms});
  ProgramCaller programs(platform.host(), *common);
  ASSERT_TRUE(programs.Insert(kProgram, entry).found());
  for (const Text<21>& mine : {Text<21>("AFTER A CONFLICT"), Text<21>("AFTER A LOCK")}) {
    read.Send();
    changed.Await();
    EXPECT_TRUE(update(programs, mine));
    // Reading the row back shows that the update has reached the file, and gives the entry for the
    // next round its current content.
    ASSERT_TRUE(programs.GetEqual(kProgram, entry).found());
    EXPECT_EQ(entry.tail, mine);
  }
  EXPECT_EQ(other.Wait(), 0);
}

TEST(TwoProcesses, AKilledTransactionLeavesNothingInEitherFile) {
  TempFolder folder;
  Signal written;
  Child other([&] {
    User user(folder);
    user.file.Put(kInsert, "k1");
    user.file.Do(kBegin);
    user.file.Put(kInsert, "k2");
    user.second_file.Put(kInsert, "k2");
    written.Send();
    // The transaction is still open while the process waits here to be killed, with a row in each
    // of two files.
    return ::pause();
  });
  written.Await();
  ASSERT_TRUE(other.Kill());

  User user(folder);
  // The last row is k1, committed before the transaction; k2 is in neither file.
  ASSERT_EQ(user.file.Do(kGetLast), 0);
  EXPECT_EQ(user.file.key, "k1");
  EXPECT_EQ(user.second_file.Do(kGetFirst), 9);
}

TEST(TwoProcesses, ManyMayStartOnANewRootTogether) {
  TempFolder folder;
  std::list<Child> users;
  for (char n = '0'; n < '6'; ++n) {
    // Whichever process comes first makes the store and the files, while the others must cope with
    // finding them half made or there. The status of the insert is the exit status, so zero means
    // that the row was stored.
    users.emplace_back([&] { return User(folder).file.Put(kInsert, std::string{'k', n}); });
  }
  for (Child& user : users) EXPECT_EQ(user.Wait(), 0);

  User user(folder);
  int rows = 0;
  for (Operation get = kGetFirst; user.file.Do(get) == 0; get = kGetNext) ++rows;
  EXPECT_EQ(rows, 6);
}

TEST(TwoProcesses, NothingIsCommittedAfterAFullDiskHasEndedTheTransaction) {
  TempFolder folder;
  Child writer([&] {
    RecordManager manager(folder / "store");
    std::string path = R"(C:\ONE)";
    std::string record(9000, ' ');
    Word length(9000);
    PositionBlock position;
    // The key allows duplicates, because every record is the same 9000 blanks.
    FilledCreateSpec filled = FillCreateSpec(SharedKey("1:2"), length, Word(4096));
    const auto call = [&](Operation operation) {
      return manager.Execute({operation, position, record, length, path, 0}) == Status::kOk;
    };
    if (manager.Execute({kCreate, position, BytesOf(filled.spec), filled.length, path, 0}) !=
            Status::kOk ||
        !call(kOpen) || !call(kBegin)) {
      return 1;
    }

    std::signal(SIGXFSZ, SIG_IGN);
    // One MiB holds fewer than 120 of these records, so the loop below soon meets the limit.
    rlimit limit{1 << 20, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    while (call(kInsert)) {
    }
    limit.rlim_cur = RLIM_INFINITY;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // After the failure, neither an insert nor the end of the transaction may succeed until it is
    // aborted. Then the file is as empty as before, and takes an insert again. Exit status 2 means
    // that one of these went otherwise, 1 that the setting up failed.
    return !call(kInsert) && !call(kEnd) && call(kAbort) && !call(kGetFirst) && call(kInsert) ? 0
                                                                                              : 2;
  });
  EXPECT_EQ(writer.Wait(), 0);
}

}  // namespace
}  // namespace stel
