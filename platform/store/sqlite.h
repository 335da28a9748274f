// Owners for SQLite's handles. They speak the record manager's statuses.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/store_vfs.h"
#include "programa/common/status.h"

struct sqlite3;
struct sqlite3_stmt;

namespace stel {

class Statement;

// Once SQLite has found the file damaged, every statement answers 2: going on could make it worse.
class Database {
 public:
  // Opens or creates the file of that name in the files' root. Throws StartError.
  Database(StoreVfs& files, std::string name);
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Closes the connection and opens a new one to the root's file of that name, as it is now.
  // Statements are prepared again when next run. None may be running. Throws StartError, and
  // leaves the connection closed then, so that every statement fails until a reopen succeeds.
  void Reopen();

  // Closes the connection for good; none of its statements may be running. The last connection
  // to the store copies the log into the database as it closes: what stopped it, if anything.
  std::optional<std::string> Close();

  // Runs statements that take no values and whose rows do not matter.
  Status Execute(const std::string& sql);

  // Whether there is no transaction afterwards.
  bool RollBack();

  // Writes the changes of the open transaction to the write-ahead log, not yet committed, and
  // makes room in the log and its index for what the commit will still write. No statement may
  // be running.
  Status WriteAheadOfCommit();

  // Whether the files that the connection has open are still the store's, as StoreVfs::LookAtFiles
  // tells. No transaction may be open.
  Status LookAtFiles();

  // How long a statement waits for another process's write before it answers 84.
  void SetPatience(std::chrono::milliseconds patience);

  bool in_transaction() const;
  bool changed_a_row() const;
  std::int64_t last_inserted_id() const;
  // What SQLite or the files said of the last call.
  std::string last_error() const;
  int page_size() const;
  // Of the file in the root.
  std::filesystem::path path() const { return files_.root().path() / name_; }
  std::int64_t file_size() const;
  sqlite3* handle() const { return handle_.get(); }

 private:
  friend class Query;
  friend class Statement;

  void Open();
  Status StatusFor(int result);
  sqlite3_file* StoreFile() const;

  StoreVfs& files_;
  std::string name_;
  std::vector<Statement*> statements_;  // All that have been made on it, prepared or not.
  std::string refusal_;                 // Met by the last call.
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> handle_;
  bool damaged_ = false;
};

// A statement that is prepared when first run, and kept.
class Statement {
 public:
  Statement(Database& database, std::string sql);
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

 private:
  friend class Query;
  friend class Database;

  Database& database_;
  std::string sql_;
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> handle_;
};

// One run of a statement. It holds a snapshot of the database until it goes, so keep it short.
class Query {
 public:
  explicit Query(Statement& statement);
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  ~Query();

  // Binds the next parameter. Bytes are not copied, and must outlive the query.
  Query& Bind(std::string_view bytes);
  Query& Bind(std::int64_t number);

  // Success with a row, or 9 when there is no further one.
  Status Step();

  // Runs a statement that gives no rows.
  Status Run();

  std::string_view bytes(int column) const;
  std::int64_t number(int column) const;

 private:
  Database& database_;
  sqlite3_stmt* handle_ = nullptr;
  int prepared_ = 0;  // SQLite's result code.
  int bound_ = 0;
};

}  // namespace stel
