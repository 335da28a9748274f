/*
 * Checks the record manager by the status numbers it answers, and the store file beneath it by
 * opening that file with SQLite directly. The fixture gives each of its tests a new folder, a
 * manager on a store in it and a client already standing on one row. Tests that damage the store,
 * share it between connections or start without a file build their own setting instead. A client's
 * calls are tied together by its position block, so the order of calls within a test matters: a
 * read, an insert or an update sets the row that a later call starts from.
 */
#include <gmock/gmock.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <csignal>

#include "platform/start_error.h"
#include "platform/store/sqlite.h"
#include "tests/platform/store_client.h"
#include "tests/support/sql_database.h"

namespace stel {
namespace {

using enum Operation;

class RecordManagerTest : public testing::Test {
 protected:
  // Padded to six bytes, "k1" has the value "k1" in key 0 and two blanks in key 1. The client is
  // left standing on this row, so a test may update or delete at once.
  RecordManagerTest() {
    EXPECT_EQ(file.Create(), 0);
    EXPECT_EQ(file.Open(), 0);
    EXPECT_EQ(file.Put(kInsert, "k1"), 0);
  }

  // The order of these members counts: the manager opens its store inside the folder, and the
  // client keeps a reference to the manager, so each must outlive the one after it.
  TempFolder folder;
  RecordManager manager{folder / "store"};
  StoreClient file{manager, R"(C:\DATA\ONE)"};
};

TEST_F(RecordManagerTest, RefusesWhatItCannotDo) {
  EXPECT_EQ(file.Do(static_cast<Operation>(15)), 1);
  EXPECT_EQ(file.Do(kGetFirst, 2), 6);
  EXPECT_EQ(file.Do(kInsert, -1), 6);
  EXPECT_EQ(file.Create(kKeepExistingFile), 59);
  EXPECT_EQ(StoreClient(manager, R"(C:\DATA\TWO)").Open(), 12);
  // Each path fails in a respect of its own, such as a missing drive, nothing after the drive, a
  // step to the parent, a second colon or a line feed. Creating is what is tried, because opening
  // would also fail for want of the file.
  for (const char* path :
       {"", "   ", "ONE", "C:", R"(C:\)", R"(C:\..\ONE)", R"(C:\A:B)", "C:\\A\nB"}) {
    EXPECT_EQ(StoreClient(manager, path).Create(), 11) << path;
  }

  // One byte short of the six that a record takes, which refuses the read and the insert alike.
  file.length = Word(5);
  EXPECT_EQ(file.Do(kGetFirst), 22);
  EXPECT_EQ(file.Do(kInsert), 22);

  // Small letters and trailing blanks still name the same file. The read puts this client on a
  // row, so that the update and the delete are refused for the read-only opening and not for lack
  // of a current row.
  StoreClient reader(manager, R"(c:\data\one  )");
  ASSERT_EQ(reader.Open(kOpenReadOnly), 0);
  ASSERT_EQ(reader.Do(kGetFirst), 0);
  for (const Operation write : {kInsert, kUpdate, kDelete}) EXPECT_EQ(reader.Do(write), 46);
}

TEST_F(RecordManagerTest, AKeyNumberThatTheFileLacksIsRefusedAndChangesNothing) {
  // The insert has left the client on its row, which a delete or an update would act on.
  // 32767 is what an access program passes on for a key number that is not digits.
  constexpr std::int16_t kLacking[] = {2, -1, 32767};
  // Twelve calls, each with a record that differs from the stored one. Had one delete, update or
  // insert gone through, the single row found below would be missing or have company.
  for (const std::int16_t key_number : kLacking) {
    for (const Operation operation : {kDelete, kUpdate, kInsert, kGetEqual}) {
      file.record = "k2new ";
      EXPECT_EQ(file.Do(operation, key_number), 6)
          << static_cast<int>(operation) << '/' << key_number;
    }
  }
  // Key number 0 exists, so this update acts on the row from the fixture and turns k1 into k2new.
  // The reads after it show that this is the only row.
  EXPECT_EQ(file.Do(kUpdate), 0) << "a refused call leaves the row current";
  ASSERT_EQ(file.Do(kGetFirst), 0);
  EXPECT_EQ(file.record, "k2new ");
  EXPECT_EQ(file.Do(kGetNext), 9);
}

TEST_F(RecordManagerTest, ARowAddedAfterTheNewestWasDeletedComesNextInTheScanThatStoodThere) {
  StoreClient other(manager, R"(C:\DATA\ONE)");
  ASSERT_EQ(other.Open(), 0);
  for (const char* record : {"k2 a", "k3 a"}) ASSERT_EQ(file.Put(kInsert, record), 0);
  // Bytes 4 and 3 of "k2 a" give "a ", so k2 and k3 are duplicates in key 1 and follow each other
  // in order of insertion.
  file.key = "a ";
  ASSERT_EQ(file.Do(kGetEqual, 1), 0);
  ASSERT_EQ(file.Do(kGetNext, 1), 0);
  ASSERT_EQ(file.Do(kDelete, 1), 0) << "the newest row";
  // The scan now stands where k3 was. If k4 were given the place of k3, the next read would look
  // beyond that place and miss it.
  ASSERT_EQ(other.Put(kInsert, "k4 a"), 0);
  ASSERT_EQ(file.Do(kGetNext, 1), 0);
  EXPECT_EQ(file.record, "k4 a  ");
  // The other client stands on k4 because it has just inserted it.
  ASSERT_EQ(other.Do(kDelete), 0) << "the newest again";
  ASSERT_EQ(other.Put(kInsert, "k5 a"), 0);
  file.key = "a ";
  ASSERT_EQ(file.Do(kGetLast, 1), 0);
  EXPECT_EQ(file.record, "k5 a  ") << "no row but those that were put";
  EXPECT_EQ(file.Do(kGetPrevious, 1), 0);
  EXPECT_EQ(file.record, "k2 a  ");
}

TEST_F(RecordManagerTest, OnlyAnOpenPositionBlockIsServed) {
  // Copied before the close: bytes that served a moment ago must be refused as firmly as a block
  // that was never opened.
  const PositionBlock was_open = file.position;
  ASSERT_EQ(file.Do(kClose), 0);
  for (const PositionBlock& block : {was_open, PositionBlock(), PositionBlock::Filled('\0')}) {
    file.position = block;
    for (const Operation operation : {kGetFirst, kInsert, kUnlock, kClose}) {
      EXPECT_EQ(file.Do(operation), 3);
    }
  }
}

TEST_F(RecordManagerTest, AKeyThatLeavesTheRecordIsNotCreated) {
  std::string path = R"(C:\BAD)";
  // The segment starts at byte 5 and is 3 long, so it would need byte 7 of a record of 6.
  FilledCreateSpec filled = FillCreateSpec(Keys("5:3"), Word(6), Word(4096));
  EXPECT_EQ(manager.Execute({kCreate, file.position, BytesOf(filled.spec), filled.length, path, 0}),
            Status::kCreateFailed);
}

TEST_F(RecordManagerTest, WhereTheBuffersOverlapTheRecordWins) {
  ASSERT_EQ(file.Put(kInsert, "k2AB"), 0);
  // One string serves as both key and record buffer. "BA" is the key 1 value of "k2AB", so it must
  // be read as the key before the answer overwrites it, and the record must be what remains
  // afterwards.
  file.record = "BA    ";
  EXPECT_EQ(manager.Execute({kGetEqual, file.position, file.record, file.length, file.record, 1}),
            Status::kOk);
  EXPECT_EQ(file.record, "k2AB  ");
}

TEST_F(RecordManagerTest, AnOpeningNoticesThatAnotherUserReplacedOrRemovedItsFile) {
  // A second manager on the same store stands for the other user. Its create replaces the file, so
  // the fixture's opening belongs to a file that is gone and answers 3006 until it is opened
  // again, then finds no row.
  RecordManager other_user(folder / "store");
  ASSERT_EQ(StoreClient(other_user, R"(C:\DATA\ONE)").Create(), 0);
  EXPECT_EQ(file.Do(kUpdate), 3006);
  EXPECT_EQ(file.Do(kGetFirst), 3006);
  ASSERT_EQ(file.Open(), 0);
  EXPECT_EQ(file.Do(kGetFirst), 9);

  ASSERT_EQ(other_user.Remove(R"(C:\DATA\ONE)"), Status::kOk);
  EXPECT_EQ(file.Do(kInsert), 3006);
  // The failed opening also ends the old one, so the next call meets a block that is not open (3)
  // and no longer a replaced file (3006).
  EXPECT_EQ(file.Open(), 12);
  EXPECT_EQ(file.Do(kInsert), 3);
}

TEST_F(RecordManagerTest, AnAbortKeepsNewFilesEmptyAndBringsRemovedOnesBack) {
  StoreClient fresh(manager, R"(C:\DATA\NEW)");
  ASSERT_EQ(file.Do(kBeginConcurrent), 0);
  ASSERT_EQ(fresh.Create(), 0);
  ASSERT_EQ(fresh.Open(), 0);
  ASSERT_EQ(fresh.Put(kInsert, "k1"), 0);
  // The file that the fixture's client has open is removed and made anew inside the transaction.
  // After the abort that same opening reads the old row again, without being reopened.
  ASSERT_EQ(manager.Remove(R"(C:\DATA\ONE)"), Status::kOk);
  ASSERT_EQ(file.Create(), 0);
  ASSERT_EQ(file.Do(kAbort), 0);

  // The new file outlives the abort together with its opening, but the row put into it does not.
  EXPECT_EQ(fresh.Do(kGetFirst), 9);
  EXPECT_EQ(fresh.Put(kInsert, "k1"), 0);
  EXPECT_EQ(file.Do(kGetFirst), 0);
}

TEST(Abort, ANewFileThatCannotBeMadeAgainAtOnceIsMadeWhenNeeded) {
  TempFolder folder;
  RecordManager manager(folder / "store");
  StoreClient fresh(manager, R"(C:\NEW)");
  ASSERT_EQ(fresh.Do(kBegin), 0);
  ASSERT_EQ(fresh.Create(), 0);
  ASSERT_EQ(fresh.Open(), 0);

  // With no room in the log the rollback succeeds and the creation after it does not.
  std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit falls to zero. The hard one stays unlimited, so that the process can raise
  // the soft one again. With the signal ignored, a write past the limit fails with an error and
  // does not end the process.
  rlimit limit{0, RLIM_INFINITY};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  // Kept in a variable and checked once the limit is lifted, because reporting a failure may
  // itself need to write.
  const int aborted = fresh.Do(kAbort);
  limit.rlim_cur = RLIM_INFINITY;
  ::setrlimit(RLIMIT_FSIZE, &limit);

  EXPECT_EQ(aborted, 0);
  // The file is missing at this point, yet the opening from before the abort still takes an
  // insert, which has to make the file first.
  ASSERT_EQ(manager.Exists(R"(C:\NEW)"), Status::kFileNotFound);
  EXPECT_EQ(fresh.Put(kInsert, "k1"), 0);
}

TEST(StoreFile, ADamagedOrForeignFileIsRefusedAndLeftAsItIs) {
  TempFolder folder;
  { RecordManager maker(folder / "whole"); }
  const std::string whole = ReadFile(folder / "whole");

  sqlite3* foreign = nullptr;
  sqlite3_open((folder / "foreign").c_str(), &foreign);
  sqlite3_exec(foreign, "CREATE TABLE files (x)", nullptr, nullptr, nullptr);
  sqlite3_close(foreign);

  // In turn: a single byte, a long text, a sound SQLite database whose table is not the store's, a
  // store cut in half, and a store with only the 100 bytes of SQLite's header intact.
  for (const std::string& content :
       {std::string("x"), std::string(5000, 'x'), ReadFile(folder / "foreign"),
        whole.substr(0, whole.size() / 2),
        whole.substr(0, 100) + std::string(whole.size() - 100, 'x')}) {
    WriteFile(folder / "store", content);
    EXPECT_THAT([&] { RecordManager manager(folder / "store"); },
                testing::ThrowsMessage<StartError>(testing::HasSubstr("cannot use the store")));
    EXPECT_EQ(ReadFile(folder / "store"), content);
  }
}

// Other programs open the store's own files by their names as they are spelt, so a file whose
// name differs only in case is not one of them, and another program's writes still wait.
TEST(StoreFile, ASideFileIsOnlyTheOneOfThatSpelling) {
  TempFolder folder;
  { RecordManager maker(folder / "store"); }
  WriteFile(folder / "STORE-SHM", "");
  RecordManager manager(folder / "store");
  PositionBlock position;
  Word length;
  ASSERT_EQ(manager.Execute({kBegin, position, {}, length, {}, 0}), Status::kOk);
  // This connection uses SQLite's ordinary file handling and no waiting time. If the manager kept
  // its locks in STORE-SHM, the two would not see each other's and this transaction would start.
  sqlite3* other = nullptr;
  sqlite3_open((folder / "store").c_str(), &other);
  EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_BUSY);
  sqlite3_close(other);
  EXPECT_EQ(manager.Execute({kAbort, position, {}, length, {}, 0}), Status::kOk);
}

// The transactions of the store rely on its write-ahead log.
TEST(StoreFile, AStoreTakenOutOfItsLogIsPutBack) {
  TempFolder folder;
  { RecordManager maker(folder / "store"); }
  // SQLite records the leaving of write-ahead logging in the database file, so the change lasts
  // until the manager opens the store.
  EXPECT_THAT(QuerySqlite(folder / "store", "PRAGMA journal_mode = DELETE"),
              testing::ElementsAre("delete"));
  RecordManager manager(folder / "store");
  EXPECT_THAT(QuerySqlite(folder / "store", "PRAGMA journal_mode"), testing::ElementsAre("wal"));
}

// A connection that opens the store while another uses it.
struct Connection {
  Connection(const TempFolder& folder, std::size_t memory_page = 0)
      : files(Beneath(folder.path()), memory_page), database(files, "store") {}
  // Comes before the database, which is opened through it and has to be closed first.
  StoreVfs files;
  Database database;
};

// A log removed while its index is in use would be taken for an empty one, and what the index
// says of it read from nothing. Each refusal is said once, for the call that met it.
TEST(StoreFile, ALogThatLacksWhatItsIndexHoldsIsRefused) {
  TempFolder folder;
  Connection user(folder);
  ASSERT_EQ(user.database.Execute("PRAGMA journal_mode = WAL; CREATE TABLE t (x)"), Status::kOk);
  std::filesystem::remove(folder / "store-wal");

  Connection newcomer(folder);
  EXPECT_EQ(newcomer.database.Execute("SELECT * FROM t"), Status::kIoError);
  EXPECT_THAT(newcomer.database.last_error(),
              testing::EndsWith("store-wal: it is not the log that the store's other users write"));
  // A syntax error has the same status as the refusal, so only the message shows that the refusal
  // is not told again.
  EXPECT_EQ(newcomer.database.Execute("SELEC"), Status::kIoError);
  EXPECT_THAT(newcomer.database.last_error(), testing::HasSubstr("syntax error"));
}

// On a system whose memory page holds several regions of the index, each mapping takes them all;
// connections of both kinds share one index.
TEST(StoreFile, TheIndexIsMappedInWholeMemoryPages) {
  TempFolder folder;
  Connection large_pages(folder, std::size_t{64} * 1024);
  Connection small_pages(folder);
  // Some 27 MB go through the log in each transaction, enough for the index to outgrow one mapping
  // of 64 KiB.
  const std::string insert =
      "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 9000) "
      "INSERT INTO t SELECT x, randomblob(3000) FROM n";
  ASSERT_EQ(large_pages.database.Execute("PRAGMA journal_mode = WAL; CREATE TABLE t (x, y)"),
            Status::kOk);
  ASSERT_EQ(large_pages.database.Execute("BEGIN; " + insert + "; COMMIT"), Status::kOk);
  ASSERT_EQ(small_pages.database.Execute("BEGIN; " + insert + "; COMMIT"), Status::kOk);
  EXPECT_GT(std::filesystem::file_size(folder / "store-shm"), 64 * 1024);
  for (Connection* connection : {&large_pages, &small_pages}) {
    // Either connection has to find its own 9000 rows and those of the other.
    Statement count(connection->database, "SELECT count(*) FROM t");
    Query query(count);
    ASSERT_EQ(query.Step(), Status::kOk);
    EXPECT_EQ(query.number(0), 18000);
  }
  EXPECT_THAT(QuerySqlite(folder / "store", "PRAGMA integrity_check"), testing::ElementsAre("ok"));
}

}  // namespace
}  // namespace stel
