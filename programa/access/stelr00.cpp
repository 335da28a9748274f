#include "programa/access/stelr00.h"

#include "programa/access/file_definition_table.h"
#include "programa/services/activity_log.h"
#include "programa/services/record_manager.h"
#include "programa/services/system_programs.h"

namespace stel {

int CreateKeyedFile(Host& host, CommonArea& common, const CreateRequest& request) {
  if (common.AlternateCreatorFlag == "S") {
    const int code = kAlternativeCreator(host, common, request.module_name, request.program_name,
                                         request.FilePath, request.RecordLength, request.PageSize,
                                         request.CreateResult);
    if (request.CreateResult == kServiceDone) return code;
  }

  ActivityLog log(host, common, "Stelr00");
  request.CreateResult = kServiceDone;
  if (const FileDefinition* definition = FindFileDefinition(request.program_name)) {
    const Status status =
        CreateIfMissing(host, common, BytesOf(request.FilePath),
                        FillCreateSpec(definition->keys, request.RecordLength, request.PageSize));
    if (status != Status::kOk) {
      ReportStatus(host, common, request.program_name, Operation::kCreate, status);
      request.CreateResult = kServiceRefused;
    }
  }
  OwnCallFields fields;
  return log.HandOver(fields.Lend());
}

}  // namespace stel
