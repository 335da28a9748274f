#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/file_layout.h"
#include "platform/store/sqlite.h"

namespace stel {

// Tells one file from every other, also from an earlier one under the same path.
using FileId = std::int64_t;

struct Row {
  std::int64_t id = 0;  // Rises in the order of insertion.
  std::string record;
};

// The records of one keyed file: a table with a column and an index for each key.
class KeyedTable {
 public:
  KeyedTable(Database& database, FileId id, const FileLayout& layout);
  KeyedTable(const KeyedTable&) = delete;
  KeyedTable& operator=(const KeyedTable&) = delete;

  static std::string CreationSql(FileId id, const FileLayout& layout);
  static std::string RemovalSql(FileId id);

  FileId id() const { return id_; }
  const FileLayout& layout() const { return layout_; }

  // Any get but next and previous. Answers 9, and leaves `found` alone, when there is no such row.
  Status Find(Operation get, std::size_t key_number, std::string_view key, Row& found);

  // The next or the previous row from where `from` stands or stood. `found` may be `from` itself.
  Status FindNeighbour(Operation get, std::size_t key_number, const Row& from, Row& found);

  Status Insert(std::string_view record, std::int64_t& id);

  // Both answer 80 unless the row is still as it was read.
  Status Update(const Row& read, std::string_view record);
  Status Delete(const Row& read);

  // Success, or 9 when the file is empty.
  Status FindAnyRow();

 private:
  Statement& Getter(Operation get, std::size_t key_number);
  void BindKeys(Query& query, std::string_view record);
  Status Fetch(Query& query, Row& found) const;
  Status RunOnRow(Query& query, const Row& read);

  Database& database_;
  FileId id_;
  FileLayout layout_;
  Statement insert_;
  Statement update_;
  Statement delete_;
  Statement bury_;
  Statement sweep_;
  std::deque<Statement> getters_;  // By key number, then by operation. A deque never moves them.
  std::vector<std::string> key_values_;  // What the running statement is bound to.
};

}  // namespace stel
