// The small services that the access programs expect of the core system.
#pragma once

#include <string_view>

#include "platform/activity_file.h"
#include "platform/local_files.h"
#include "platform/program_table.h"
#include "platform/store/record_manager.h"
#include "programa/services/program_shape.h"
#include "programa/services/system_records.h"

namespace stel {

// Where a program's data file lies, and with which lengths. It takes no set-up.
FileDirectoryRecord DirectoryEntryFor(const ProgramShape& program);

// The library's access program of that name, in any case; null if there is none.
const ProgramShape* FindAccessProgram(std::string_view name);

// _BTRV, SCONA02, Sconr995, SCONR01, Sconr776, EXIST, REMOVE, QUITA, Sconr974 and Smena04.
void AddSystemServices(ProgramTable& programs, RecordManager& records, LocalFiles& files,
                       ActivityFile& activity);

}  // namespace stel
