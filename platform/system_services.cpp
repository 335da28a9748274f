#include "platform/system_services.h"

#include <string>

#include "programa/services/services.h"

namespace stel {
namespace {

constexpr unsigned kPageSize = 4096;

int Decline(Host& /*host*/, Arguments arguments) {
  RecordAt<ServiceResult>(arguments.back()) = kServiceRefused;
  return 0;
}

int ReadDirectory(Host& /*host*/, Arguments arguments) {
  auto& entry = RecordAt<FileDirectoryRecord>(arguments[2]);
  auto& status = RecordAt<ReturnStatus>(arguments[3]);
  const ProgramShape* program = FindAccessProgram(entry.Program.trimmed());
  if (program != nullptr) entry = DirectoryEntryFor(*program);
  status = CodeOf(program != nullptr ? Status::kOk : Status::kKeyNotFound);
  return 0;
}

int GiveResult(Bytes result, Status status) {
  RecordAt<ServiceResult>(result) = status == Status::kOk ? kServiceDone : kServiceRefused;
  return 0;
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
  const auto exist = [&records](Host&, Arguments arguments) {
    return GiveResult(arguments[1], records.Exists(ViewOf(arguments[0])));
  };
  const auto remove = [&records, &files](Host&, Arguments arguments) {
    const std::string_view path = ViewOf(arguments[0]);
    return GiveResult(arguments[1], files.RemoveList(path) ? Status::kOk : records.Remove(path));
  };
  const auto log = [&activity](Host&, Arguments arguments) {
    activity.Receive(RecordAt<ActivityLogRecord>(arguments[2]));
    return 0;
  };

  programs.Add(kRecordManager, {RecordManagerCall::kParameterCount, serve_records});
  programs.Add("SCONA02", {6, ReadDirectory});
  programs.Add("Sconr995", {4, DoNothing});  // The directory's path is the final one.
  programs.Add("SCONR01", {6, Decline});     // There is no place outside the directory.
  programs.Add("Sconr776", {7, Decline});    // The library creates its files itself.
  programs.Add("EXIST", {2, exist});
  programs.Add("REMOVE", {2, remove});
  programs.Add("QUITA", {3, DoNothing});  // Every character is welcome.
  programs.Add("Sconr974", {2, DoNothing});
  programs.Add("Smena04", {7, log});
}

}  // namespace stel
