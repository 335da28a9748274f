#include "platform/store/opening.h"

#include "programa/common/check.h"

#include <algorithm>

namespace stel {

Status Opening::Get(const RecordRequest& request) {
  Check(HasKey(request.key_number),
        "the record manager has refused a key number that the file lacks");
  const Status status = Seek(request);
  row_is_current_ = status == Status::kOk;
  if (status == Status::kEndOfFile && request.operation == Operation::kGetEqual) {
    return Status::kKeyNotFound;
  }
  if (status != Status::kOk) return status;

  // The key first: where the two buffers overlap, the record wins.
  scan_key_ = request.key_number;
  table_->layout().keys[*scan_key_].Extract(row_.record, key_value_);
  std::ranges::copy(key_value_, request.key.begin());
  std::ranges::copy(row_.record, request.data.begin());
  return Status::kOk;
}

Status Opening::Write(const RecordRequest& request) {
  Check(HasKey(request.key_number),
        "the record manager has refused a key number that the file lacks");
  if (read_only_) return Status::kReadOnly;
  if (request.operation != Operation::kDelete) return Store(request);
  if (!row_is_current_) return Status::kNoPosition;
  const Status status = table_->Delete(row_);
  row_is_current_ = status != Status::kOk;
  // A delete needs no key number, so 0 says nothing about the scan. Another one does: after a lock
  // retry the row has been read again by key 0, in the middle of a scan by that key.
  if (status == Status::kOk && request.key_number > 0) scan_key_ = request.key_number;
  return status;
}

bool Opening::HasKey(std::int16_t key_number) const {
  return key_number >= 0 && static_cast<std::size_t>(key_number) < table_->layout().keys.size();
}

Status Opening::CheckRecordRoom(const RecordRequest& request) const {
  const std::size_t room = std::min<std::size_t>(request.data.size(), request.data_length.value());
  return room < table_->layout().record_length ? Status::kBufferTooShort : Status::kOk;
}

Status Opening::Seek(const RecordRequest& request) {
  if (const Status status = CheckRecordRoom(request); status != Status::kOk) return status;
  const auto key_number = static_cast<std::size_t>(request.key_number);
  const std::size_t key_length = table_->layout().keys[key_number].length();
  if (request.key.size() < key_length) return Status::kBufferTooShort;

  if (request.operation != Operation::kGetNext && request.operation != Operation::kGetPrevious) {
    return table_->Find(request.operation, key_number, ViewOf(request.key.first(key_length)), row_);
  }
  if (!scan_key_) return Status::kNoPosition;
  if (scan_key_ != key_number) return Status::kDifferentKeyNumber;
  return table_->FindNeighbour(request.operation, key_number, row_, row_);
}

// An insert or an update. The row written becomes the current one.
Status Opening::Store(const RecordRequest& request) {
  Status status = CheckRecordRoom(request);
  if (status != Status::kOk) return status;
  const std::string_view record = ViewOf(request.data.first(table_->layout().record_length));
  if (request.operation == Operation::kInsert) {
    status = table_->Insert(record, row_.id);
  } else {
    status = row_is_current_ ? table_->Update(row_, record) : Status::kNoPosition;
  }
  if (status == Status::kOk) {
    row_.record = record;
    scan_key_ = request.key_number;
    row_is_current_ = true;
  }
  return status;
}

}  // namespace stel
