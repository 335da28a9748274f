#include "programa/access/data_path.h"

#include <cstdlib>

#include "programa/common/folders.h"
#include "programa/services/system_programs.h"

namespace stel {
namespace {

constexpr std::size_t kUpperCasedPathLength = 42;

void UpperCase(const AccessCall& call, Bytes text) {
  call.common.UpperCaseLength = Word(static_cast<std::uint16_t>(text.size()));
  call.common.UpperCaseResult = Binary<std::uint8_t>(call.host.UpperCase(text));
}

Status ReadDirectory(const AccessCall& call, const ProgramName& program,
                     FileDirectoryRecord& entry) {
  const CallFields& fields = call.fields;
  do {
    entry.Program = program;
    call.common.HeldOperationCode = Join(Digits<1>(), fields.operation);
    fields.operation = CodeOf(Operation::kGetEqual);
    fields.key_number = KeyNumber();
    fields.open_mode = kReadOnlyMode;
    kFileDirectory(call.host, call.common, fields.operation, entry, fields.status,
                   fields.key_number, fields.open_mode);
    fields.operation = call.common.HeldOperationCode.Tail<sizeof(OperationCode)>();
  } while (StatusOf(fields.status) == Status::kLocked);
  return StatusOf(fields.status);
}

[[noreturn]] void StopForDirectory(const AccessCall& call, Status status) {
  call.common.FatalErrorFlag = "S";
  const int code = ShowStatus(call.host, call.common, ProgramName(kFileDirectory.name()),
                              Operation::kGetEqual, status);
  call.common.FatalErrorFlag = "N";
  call.host.StopRun(code);
  std::abort();  // The host broke its promise not to return.
}

void TakeFallback(const AccessCall& call, DataFileLocation& location) {
  call.common.FallbackPathHint = call.common.PathHint;
  // Its result is not looked at: what it leaves in the path and the length says whether it found
  // the file.
  kDirectoryFallback(call.host, call.common, location.program, location.FilePath,
                     location.RecordLength, location.PageSize, ServiceResult());
  call.common.FallbackPathHint = {};
  if (location.FilePath.blank() || location.RecordLength.value() == 0) {
    location.status = Status::kKeyNotFound;
  }
}

void TakeEntry(const AccessCall& call, FileDirectoryRecord& entry, DataFileLocation& location) {
  UpperCase(call, BytesOf(entry.Path).first(kUpperCasedPathLength));
  kPathResolution(call.host, call.common, location.program, entry.Path, entry.SecondPath);
  call.host.Release(kPathResolution.name());
  if (call.common.PathMode == "1" && entry.Path.blank()) {
    location.status = Status::kNotOpen;
    return;
  }
  location.FilePath = entry.Path;
  location.RecordLength = Word(WordOf<std::uint16_t>(entry.RecordLength));
  location.PageSize = Word(WordOf<std::uint16_t>(entry.PageSize));
}

}  // namespace

DataFileLocation ResolveDataPath(const AccessCall& call, const ProgramName& program) {
  CommonArea& common = call.common;
  common.SavedOperationCode = call.fields.operation;
  common.SavedKeyNumber = call.fields.key_number;
  common.SavedOpenMode = call.fields.open_mode;
  call.host.LoadModuleLibrary(kSystemLibraries[0]);

  DataFileLocation location{.program = program};
  UpperCase(call, BytesOf(location.program));
  FileDirectoryRecord entry;
  const Status status = ReadDirectory(call, location.program, entry);
  if (status == Status::kOk) {
    TakeEntry(call, entry, location);
  } else if (status == Status::kKeyNotFound) {
    TakeFallback(call, location);
  } else {
    StopForDirectory(call, status);
  }

  call.fields.operation = common.SavedOperationCode;
  call.fields.key_number = common.SavedKeyNumber;
  call.fields.open_mode = common.SavedOpenMode;
  return location;
}

std::optional<DataPath> TempDataPath(const CommonArea& common, std::string_view work_copy) {
  const std::string_view user = common.UserId.view();
  if (user.find_first_of(R"(\/:)") != std::string_view::npos ||
      user.find("..") != std::string_view::npos) {
    return std::nullopt;
  }
  return Join(common.DataDrive, kTempFolder, common.UserId, Text<7>(work_copy), Text<4>(".Dat"));
}

}  // namespace stel
