#include "platform/system_services.h"

#include <algorithm>
#include <string>

#include "programa/services/services.h"
#include "programa/services/system_programs.h"

namespace stel {
namespace {

constexpr unsigned kPageSize = 4096;

// Only the result is set: a routine that has nothing to give.
int Decline(ServiceResult& result) {
  result = kServiceRefused;
  return 0;
}

int ReadDirectory(Host& /*host*/, CommonArea& /*common*/, OperationCode& /*operation*/,
                  FileDirectoryRecord& entry, ReturnStatus& status, KeyNumber& /*key_number*/,
                  OpenMode& /*open_mode*/) {
  const ProgramShape* program = FindAccessProgram(entry.Program.trimmed());
  if (program != nullptr) entry = DirectoryEntryFor(*program);
  status = CodeOf(program != nullptr ? Status::kOk : Status::kKeyNotFound);
  return 0;
}

int GiveResult(ServiceResult& result, Status status) {
  result = status == Status::kOk ? kServiceDone : kServiceRefused;
  return 0;
}

// Each record is a line of the log, so a line feed in a caller's field, which would cut it in
// two, is written as a space. Every other byte stays as the caller gave it.
void KeepOnItsLine(ActivityFile& activity, const ActivityLogRecord& record) {
  if (ViewOf(record).find('\n') == std::string_view::npos) return activity.Receive(record);
  ActivityLogRecord line = record;
  std::ranges::replace(BytesOf(line), '\n', ' ');
  activity.Receive(line);
}

}  // namespace

FileDirectoryRecord DirectoryEntryFor(const ProgramShape& program) {
  const std::string name = ToUpper(program.name);
  FileDirectoryRecord entry;
  entry.Program = ProgramName(name);
  entry.Path = DataPath(R"(C:\KARU\DATOS\)" + name + ".DAT");
  entry.RecordLength = Digits<4>(program.record_length);
  entry.PageSize = Digits<4>(kPageSize);
  return entry;
}

const ProgramShape* FindAccessProgram(std::string_view name) {
  for (std::size_t i = 0; const LibraryProgram* program = stel_program(i); ++i) {
    if (EqualIgnoringCase(program->name, name)) return program->access;
  }
  return nullptr;
}

void AddSystemServices(ProgramTable& programs, RecordManager& records, LocalFiles& files,
                       ActivityFile& activity) {
  const auto serve_records = [&records, &activity](Host&, Arguments arguments) {
    const RecordManagerCall call(arguments);
    const Operation operation = call.request.operation;
    const bool ends = operation == Operation::kEnd || operation == Operation::kAbort;
    if (ends) activity.Flush();  // The log of the changes comes first.
    call.status = Binary<Status>(records.Execute(call.request));
    if (ends || operation == Operation::kBeginConcurrent || operation == Operation::kBegin)
      activity.Hold(records.in_transaction());
    return 0;
  };
  const auto exist = [&records](Host&, DataPath& path, ServiceResult& result) {
    return GiveResult(result, records.Exists(path.view()));
  };
  const auto remove = [&records, &files](Host&, AnyArea path, ServiceResult& result) {
    const std::string_view named = ViewOf(path);
    return GiveResult(result, files.RemoveList(named) ? Status::kOk : records.Remove(named));
  };
  const auto log = [&activity](Host&, CommonArea&, OperationCode&, ActivityLogRecord& record,
                               Unused<60>&, ReturnStatus&, KeyNumber&, OpenMode&) {
    KeepOnItsLine(activity, record);
    return 0;
  };

  programs.Add(kRecordManager, {RecordManagerCall::kParameterCount, serve_records});
  programs.Add(kFileDirectory, ReadDirectory);
  programs.Add(kPathResolution, kDoNothing);  // The directory's path is the final one.
  // There is no place outside the directory, and the library creates its files itself.
  programs.Add(kDirectoryFallback, [](Host&, CommonArea&, ProgramName&, DataPath&, Word&, Word&,
                                      ServiceResult& result) { return Decline(result); });
  programs.Add(kAlternativeCreator,
               [](Host&, CommonArea&, ProgramName&, ProgramName&, Text<42>&, Word&, Word&,
                  ServiceResult& result) { return Decline(result); });
  programs.Add(kFileExists, exist);
  static_assert(EqualIgnoringCase(kRemoveDataFile.name(), kRemoveTempFile.name()));
  programs.Add(kRemoveDataFile, remove);  // Under either spelling.
  programs.Add(kCleanText, kDoNothing);   // Every character is welcome.
  programs.Add(kActivityLog, kDoNothing);
  programs.Add(kActivityLogInsert, log);
}

}  // namespace stel
