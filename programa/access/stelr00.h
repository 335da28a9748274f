// STELR00, the file creator.
#pragma once

#include "programa/common/common_area.h"
#include "programa/services/host.h"
#include "programa/services/system_records.h"

namespace stel {

struct CreateRequest {
  ProgramName& module_name;
  ProgramName& program_name;
  Text<42>& FilePath;
  Word& RecordLength;
  Word& PageSize;
  ServiceResult& CreateResult;
};

// Creates the program's data file with the keys of its kFileDefinitionTable entry. Answers "09",
// after a report, if the record manager refuses; otherwise "00", also when the file is there
// already or the program has no entry.
int CreateKeyedFile(Host& host, CommonArea& common, const CreateRequest& request);

}  // namespace stel
