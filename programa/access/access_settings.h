// How one access program differs from the others. Each data file declares its own in files/.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "programa/access/access_call.h"
#include "programa/access/file_definition_table.h"
#include "programa/services/program_shape.h"

namespace stel {

// Every record fits the area that the re-read after a conflict lands in.
inline constexpr std::size_t kLongestRecord = 4096;

// And every key 0 fits the area that remembers it.
inline constexpr std::size_t kLongestKey0 = 80;

// What a program does about status 84.
enum class OnLock {
  kRepeat,              // Again and again, until the lock is gone.
  kBoundedRetry,        // Close, reopen and repeat, at most CommonArea.LockRetryLimit times.
  kBoundedRetryByKey0,  // The same, and the repetition goes by key number 0.
};

// Works on the caller's record, in place.
using RecordHook = void (*)(const AccessCall& call);

struct AccessSettings {
  // As the activity log shows it. In upper case it is the program's name.
  std::string_view id;
  std::size_t record_length;

  // Keys 1 to n each have a parameter of their own; other keys use the head of the record.
  std::size_t key_buffers = 0;

  OnLock on_lock = OnLock::kRepeat;

  // Whether a close with key number 9999 deletes the file.
  bool removable = true;

  // Makes the file a per-user work copy, with this in its name.
  std::string_view work_copy = {};

  // Whether a read-only open creates a missing file too. For a work copy it always does.
  bool created_for_readers = false;

  // Whether open and close pass the record in place of CommonArea.OwnerName.
  bool opens_with_record = false;

  // Whether status 3006 is answered by opening the file again.
  bool reopens = true;

  // Whether error reports name the program by its id and not in upper case.
  bool reports_under_id = false;

  // Runs before every issue of the caller's operation, repetitions included.
  RecordHook PrepareCall = nullptr;

  // Runs after the operation has succeeded, or has failed and been reported.
  RecordHook CompleteCall = nullptr;

  constexpr ProgramName name() const {
    std::array<char, sizeof(ProgramName)> upper{};
    std::transform(id.begin(), id.end(), upper.begin(), [](char c) { return ToUpper(c); });
    return ProgramName(std::string_view(upper.data(), id.size()));
  }

  constexpr const KeyLayouts& keys() const { return FindFileDefinition(name())->keys; }

  constexpr ProgramShape shape() const {
    AreaLengths areas;
    for (std::size_t n = 1; n <= key_buffers; ++n) areas.push_back(keys()[n].length());
    return {id, record_length, areas};
  }

  // Whether the settings and the file's definition agree; checked for every exported program.
  constexpr bool IsConsistent() const {
    const KeyLayout& key0 = keys()[0];
    return record_length <= kLongestRecord && key_buffers < keys().size() &&
           key0.length() <= kLongestKey0 && key0.segments.size() == 1 &&
           key0.segments[0].position == 1 && shape().areas_length() <= kSpareAreaLength &&
           std::all_of(keys().begin(), keys().end(),
                       [&](const KeyLayout& key) { return key.FitsIn(record_length); });
  }
};

// An access program as its callers see it. Does not compile with a record of another length.
template <FixedLayout Record, const AccessSettings& kSettings>
constexpr KeyedProgram<Record> AsCalled() {
  static_assert(sizeof(Record) == kSettings.record_length);
  return KeyedProgram<Record>(kSettings.id, kSettings.shape().areas);
}

}  // namespace stel
