#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/store/keyed_table.h"
#include "programa/services/record_manager.h"

namespace stel {

// One open of a keyed file, with its scan position. It holds no lock and no snapshot between calls.
class Opening {
 public:
  Opening(std::string path, std::shared_ptr<KeyedTable> table, bool read_only)
      : path_(std::move(path)), table_(std::move(table)), read_only_(read_only) {}
  Opening(const Opening&) = delete;
  Opening& operator=(const Opening&) = delete;

  const std::string& path() const { return path_; }
  FileId file_id() const { return table_->id(); }

  // Whether the file has a key of that number.
  bool HasKey(std::int16_t key_number) const;

  // A get or a write, whose key number the file has.
  Status Get(const RecordRequest& request);
  Status Write(const RecordRequest& request);

 private:
  Status CheckRecordRoom(const RecordRequest& request) const;
  Status Seek(const RecordRequest& request);
  Status Store(const RecordRequest& request);

  std::string path_;
  std::shared_ptr<KeyedTable> table_;
  bool read_only_;

  Row row_;                              // Last read or written; the scan goes on from here.
  std::optional<std::size_t> scan_key_;  // Nothing until there is such a row.
  bool row_is_current_ = false;          // Whether an update or delete may act on it.
  std::string key_value_;
};

}  // namespace stel
