// Where an access program's file lies.
#pragma once

#include <optional>
#include <string_view>

#include "programa/access/access_call.h"
#include "programa/services/system_records.h"

namespace stel {

struct DataFileLocation {
  // Success; or 4 when nobody knows the program; or 3 when the directory leaves its path blank.
  Status status = Status::kOk;
  ProgramName program;  // In upper case.
  DataPath FilePath = {};
  Word RecordLength = {};
  Word PageSize = {};
};

// Looks the program up in the file directory, which borrows the caller's fields meanwhile. A
// directory that cannot be read stops the whole run.
DataFileLocation ResolveDataPath(const AccessCall& call, const ProgramName& program);

// The path of the calling user's work copy. Nothing for a user id that would lead elsewhere.
std::optional<DataPath> TempDataPath(const CommonArea& common, std::string_view work_copy);

}  // namespace stel
