// The records and fields that pass between this library and the system's service programs.
#pragma once

#include <string_view>

#include "programa/common/dates.h"
#include "programa/common/fields.h"

namespace stel {

using ProgramName = Text<8>;
using DataPath = Text<44>;

// The answer of EXIST, REMOVE and the file creators.
using ServiceResult = Text<2>;
inline constexpr ServiceResult kServiceDone = "00";
inline constexpr ServiceResult kServiceRefused = "09";

// Where a program's data file lies, as SCONA02 knows it.
struct FileDirectoryRecord {
  ProgramName Program;  // The key, in upper case.
  DataPath Path;
  DataPath SecondPath;
  Unused<70> gap1;
  Digits<4> RecordLength;
  Digits<4> PageSize;
};
static_assert(sizeof(FileDirectoryRecord) == 174);
STEL_FIELD_AT(FileDirectoryRecord, RecordLength, 167);

// The program ids under which two generators log their runs.
inline constexpr std::string_view kLoanGeneratorId = "EnviaMensajes";
inline constexpr std::string_view kLoanAndSavingsGeneratorId = "VoravoRurarire";

// One call of one program. The counters say what was asked for, not what succeeded.
struct ActivityLogRecord {
  Text<18> SessionRef;
  Text<8> UserId;
  Date StartDate;
  Time StartTime;
  Date EndDate;
  Time EndTime;
  Text<100> ActivityText;
  Text<100> ExtraText;
  Text<4> CompanyCode;
  Text<20> ProgramId;
  Text<8> TerminalId;
  Digits<2> FixedCode;
  Digits<7> FixedCount;
  Text<4> Reserved;
  Digits<7> Inserts;
  Digits<7> Updates;
  Digits<7> Deletes;
  Text<1> PathMode;
};
static_assert(sizeof(ActivityLogRecord) == 325);
STEL_FIELD_AT(ActivityLogRecord, ProgramId, 263);
STEL_FIELD_AT(ActivityLogRecord, Inserts, 304);

}  // namespace stel
