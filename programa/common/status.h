// The record manager's operations and statuses. Callers and hosts may use numbers beyond those
// named here; they pass through unchanged.
#pragma once

#include <cstdint>

namespace stel {

enum class Operation : std::uint16_t {
  kOpen = 0,
  kClose = 1,
  kInsert = 2,
  kUpdate = 3,
  kDelete = 4,
  kGetEqual = 5,
  kGetNext = 6,
  kGetPrevious = 7,
  kGetGreater = 8,
  kGetGreaterOrEqual = 9,
  kGetLess = 10,
  kGetLessOrEqual = 11,
  kGetFirst = 12,
  kGetLast = 13,
  kCreate = 14,
  kBegin = 19,
  kEnd = 20,
  kAbort = 21,
  kUnlock = 27,
  kBeginConcurrent = 1419,
  kUnreadable = 0xFFFF,  // Stands for a field that holds no operation number.
};

enum class [[nodiscard]] Status : std::uint16_t{
    kOk = 0,
    kInvalidOperation = 1,
    kIoError = 2,
    kNotOpen = 3,
    kKeyNotFound = 4,
    kDuplicateKey = 5,
    kInvalidKeyNumber = 6,
    kDifferentKeyNumber = 7,
    kNoPosition = 8,
    kEndOfFile = 9,
    kBadFileName = 11,
    kFileNotFound = 12,
    kDiskFull = 18,
    kBufferTooShort = 22,
    kCreateFailed = 25,
    kTransactionActive = 37,
    kNoTransaction = 39,
    kReadOnly = 46,
    kFileExists = 59,
    kConflict = 80,
    kLocked = 84,
    kFileReplaced = 3006,
    kUnreadable = 0xFFFF,  // Stands for a field that holds no status.
};

// Success, or an outcome that callers expect. Every other status is shown through SCONR31.
constexpr bool IsAnswer(Status status) {
  return status == Status::kOk || status == Status::kNotOpen || status == Status::kKeyNotFound ||
         status == Status::kDuplicateKey || status == Status::kEndOfFile;
}

}  // namespace stel
