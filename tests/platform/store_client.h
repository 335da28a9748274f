/*
 * Wraps the record manager for tests: each call passes the client's own buffers to Execute and
 * returns the status as a number. The buffers are public and carry over from one call to the next,
 * so a test sets them before a call and reads them after it.
 */
#pragma once

#include <string>

#include "platform/store/record_manager.h"
#include "tests/support/installation.h"

namespace stel {

// One position block on a small file: a unique key, a segmented one with duplicates, and data.
class StoreClient {
 public:
  static constexpr std::uint16_t kRecordLength = 6;
  // A segment is a position counted from 1 and a length. Key 1 joins byte 4 and then byte 3, so
  // "k2AB" has the values "k2" and "BA".
  static constexpr KeyLayouts kKeys = Keys("1:2", "4:1+3:1");

  StoreClient(RecordManager& manager, std::string path)
      : manager_(manager), path_(std::move(path)) {}

  int Create(std::int16_t how = kReplaceExistingFile) {
    FilledCreateSpec filled = FillCreateSpec(kKeys, Word(kRecordLength), Word(4096));
    return static_cast<int>(manager_.Execute(
        {Operation::kCreate, position, BytesOf(filled.spec), filled.length, path_, how}));
  }

  int Open(std::int16_t mode = kOpenNormal) {
    return static_cast<int>(
        manager_.Execute({Operation::kOpen, position, {}, length, path_, mode}));
  }

  int Do(Operation operation, std::int16_t key_number = 0) {
    return static_cast<int>(
        manager_.Execute({operation, position, record, length, key, key_number}));
  }

  int Put(Operation operation, std::string_view content) {
    record = Padded(content, kRecordLength);
    return Do(operation);
  }

  PositionBlock position;
  std::string record = std::string(kRecordLength, ' ');
  std::string key = "  ";
  Word length{kRecordLength};

 private:
  RecordManager& manager_;
  std::string path_;
};

}  // namespace stel
