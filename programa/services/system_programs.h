// Services of the core system that several programs of this library use in the same way.
#pragma once

#include <string_view>

#include "programa/common/call_fields.h"
#include "programa/common/common_area.h"
#include "programa/common/status.h"
#include "programa/services/host.h"
#include "programa/services/program_call.h"
#include "programa/services/system_records.h"

namespace stel {

// The module libraries whose programs this one calls. The first holds the file directory.
inline constexpr std::string_view kSystemLibraries[] = {"SCON", "SMEN", "OPER",
                                                        "OCRE", "OCLI", "OCEM"};

inline void LoadSystemLibraries(Host& host) {
  for (const std::string_view library : kSystemLibraries) host.LoadModuleLibrary(library);
}

// The system's programs that this library calls, each with its parameters in order.

// Shows a failure: the program, the operation and the status.
inline constexpr ProgramCall<CommonArea, ProgramName, Binary<Operation>, Binary<Status>>
    kShowStatus("SCONR31");

// The file directory, read like an access program: operation, entry, status, key, mode.
inline constexpr ProgramCall<CommonArea, OperationCode, FileDirectoryRecord, ReturnStatus,
                             KeyNumber, OpenMode>
    kFileDirectory("SCONA02");

// Where a program's file lies when the directory does not say: path, record length, page size.
inline constexpr ProgramCall<CommonArea, ProgramName, DataPath, Word, Word, ServiceResult>
    kDirectoryFallback("SCONR01");

// Resolves a directory entry's path, and its second one, in place.
inline constexpr ProgramCall<CommonArea, ProgramName, DataPath, DataPath> kPathResolution(
    "Sconr995");

// A file creator's parameters: module name, program name, path, record length and page size,
// result. STELR00 takes them, and so does the system's own creator.
using FileCreatorCall =
    ProgramCall<CommonArea, ProgramName, ProgramName, Text<42>, Word, Word, ServiceResult>;

inline constexpr FileCreatorCall kAlternativeCreator("Sconr776");

// Whether a file exists; and the removal of a file, by any length of path. The generators name
// the removal in lower case, which is the same program.
inline constexpr ProgramCall<DataPath, ServiceResult> kFileExists("EXIST");
inline constexpr ProgramCall<AnyArea, ServiceResult> kRemoveDataFile("REMOVE");
inline constexpr ProgramCall<AnyArea, ServiceResult> kRemoveTempFile("remove");

// Cleans a text in place, of which the number says how many characters count.
inline constexpr ProgramCall<CommonArea, Text<4096>, Binary<std::uint32_t>> kCleanText("QUITA");

// The two log routines: the record, and then the record as an access program's insert, with an
// area that nobody reads.
inline constexpr ProgramCall<CommonArea, ActivityLogRecord> kActivityLog("Sconr974");
inline constexpr ProgramCall<CommonArea, OperationCode, ActivityLogRecord, Unused<60>, ReturnStatus,
                             KeyNumber, OpenMode>
    kActivityLogInsert("Smena04");

// Begins, ends or aborts the system transaction: operation, status, and two fields that play no
// part.
inline constexpr ProgramCall<CommonArea, OperationCode, ReturnStatus, KeyNumber, OpenMode>
    kTransaction("TRANSAC");

// The weekday of a date, from 1 for Monday; and the days between two dates.
inline constexpr ProgramCall<CommonArea, Date, Digits<1>> kWeekday("sconr72");
inline constexpr ProgramCall<CommonArea, Date, Date, Digits<4>> kDaysBetween("sconr30");

// Shows a failure through SCONR31, which stays loaded, and gives its return code.
inline int ShowStatus(Host& host, CommonArea& common, ProgramName program, Operation operation,
                      Status status) {
  return kShowStatus(host, common, program, Binary<Operation>(operation), Binary<Status>(status));
}

// The usual report of a failure that the run survives.
inline void ReportStatus(Host& host, CommonArea& common, const ProgramName& program,
                         Operation operation, Status status) {
  ShowStatus(host, common, program, operation, status);
  host.Release(kShowStatus.name());
}

}  // namespace stel
