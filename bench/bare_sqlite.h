// The yardstick: SQLite as one would use it directly, with prepared statements, WAL and
// synchronous=NORMAL, and everything else as it comes. It shares no code with the platform.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "programa/common/bytes.h"
#include "programa/services/key_layout.h"

namespace stel {

// A table with the record, and a column and an index for each key.
class BareTable {
 public:
  BareTable(sqlite3* database, const std::string& name, const KeyLayouts& keys);

  bool GetEqual(std::string_view key, Bytes record, std::size_t key_number = 0) {
    return Get(equal_[key_number], key, record);
  }
  bool GetFrom(std::string_view key, Bytes record) { return Get(from_, key, record); }

  // The row after the one in `record`.
  bool GetNext(Bytes record) {
    return Get(after_, ViewOf(record.first(keys_[0].length())), record);
  }

  void Insert(std::string_view record);

 private:
  using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

  Statement Prepare(const std::string& sql);
  static bool Get(const Statement& statement, std::string_view key, Bytes record);

  sqlite3* database_;
  KeyLayouts keys_;
  std::vector<Statement> equal_;
  Statement from_{nullptr, sqlite3_finalize};
  Statement after_{nullptr, sqlite3_finalize};
  Statement insert_{nullptr, sqlite3_finalize};
  std::vector<std::string> key_values_;
};

class BareDatabase {
 public:
  explicit BareDatabase(const std::filesystem::path& folder);

  // The table for a program's file, made if it is missing.
  BareTable& Table(std::string_view program);

  void Execute(const char* sql);

 private:
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> database_{nullptr, sqlite3_close};
  std::map<std::string, BareTable, std::less<>> tables_;
};

}  // namespace stel
