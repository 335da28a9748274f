#include "platform/store/store_file.h"

#include <sqlite3.h>

#include <string>
#include <thread>

#include "platform/start_error.h"
#include "platform/store/store_settings.h"

namespace stel {
namespace {

constexpr std::int64_t kApplicationId = 0x5374656C;  // "Stel"
constexpr std::int64_t kFormatVersion = 1;
constexpr std::int64_t kSmallestDatabase = 512;

class Opener {
 public:
  Opener(const std::filesystem::path& path, Database& database)
      : path_(path), database_(database) {}

  // Refuses what is not ours.
  bool IsNew() {
    Statement identity(database_,
                       "SELECT application_id, user_version, (SELECT count(*) FROM sqlite_schema) "
                       "FROM pragma_application_id, pragma_user_version");
    Query query(identity);
    Require(query.Step());
    if (query.number(0) == 0 && query.number(1) == 0 && query.number(2) == 0) return true;
    if (query.number(0) != kApplicationId) Refuse("it is not a Stel store");
    if (query.number(1) != kFormatVersion) Refuse("another version of Stel made it");
    return false;
  }

  // For a new store, and for one that another program has taken out of it: the store's
  // transactions rely on the write-ahead log. Several processes may get here together. The
  // pragma answers with the mode that the store is in afterwards, which stays another one where
  // the log cannot be kept.
  void UseWriteAheadLog(std::chrono::milliseconds patience) {
    // The switch does not wait for others by itself.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    Statement switch_to_log(database_, "PRAGMA journal_mode = WAL");
    for (;;) {
      Query query(switch_to_log);
      const Status status = query.Step();
      if (status == Status::kOk) {
        if (const std::string_view mode = query.bytes(0); mode != "wal")
          Refuse("it cannot keep its write-ahead log; its journal mode is " + std::string(mode));
        return;
      }
      if (status != Status::kLocked || std::chrono::steady_clock::now() >= deadline)
        Require(status);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  void Initialise() {
    Require(
        database_.Execute("BEGIN IMMEDIATE;"
                          "CREATE TABLE IF NOT EXISTS files (path BLOB PRIMARY KEY, id INTEGER, "
                          "spec BLOB) WITHOUT ROWID;"
                          "PRAGMA application_id = " +
                          std::to_string(kApplicationId) +
                          ";"
                          "PRAGMA user_version = " +
                          std::to_string(kFormatVersion) +
                          ";"
                          "COMMIT"));
  }

  // Refuses the store unless the status is success.
  void Require(Status status) const {
    if (status != Status::kOk) Refuse(database_.last_error());
  }

  [[noreturn]] void Refuse(const std::string& reason) const {
    throw StartError("cannot use the store " + path_.string() + ": " + reason);
  }

 private:
  const std::filesystem::path& path_;
  Database& database_;
};

}  // namespace

void PrepareStoreFile(Database& database, const std::filesystem::path& path,
                      std::chrono::milliseconds patience) {
  Opener opener(path, database);

  // SQLite would take a file of one byte for an empty database, and overwrite it.
  const std::int64_t size = database.file_size();
  if (size > 0 && size < kSmallestDatabase) opener.Refuse("file is not a database");

  // Closing would otherwise write a refused database's log into it.
  sqlite3_db_config(database.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  database.SetPatience(patience);
  opener.Require(database.Execute(kConnectionSettings));
  const bool is_new = opener.IsNew();
  opener.UseWriteAheadLog(patience);
  if (is_new) opener.Initialise();
  sqlite3_db_config(database.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

}  // namespace stel
