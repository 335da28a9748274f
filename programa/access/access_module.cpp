#include "programa/access/access_module.h"

#include <utility>

#include "programa/services/activity_log.h"
#include "programa/services/library_programs.h"
#include "programa/services/system_programs.h"

namespace stel {
namespace {

// The key buffer of a call: the one of its key number, or else the record itself.
Bytes KeyDispatch(const AccessCall& call) {
  const auto number = static_cast<std::size_t>(KeyNumberOf(call.fields.key_number));
  return number >= 1 && number <= call.key_buffers.size() ? call.key_buffers[number - 1]
                                                          : call.record;
}

bool ChangesCurrentRow(Operation operation) {
  return operation == Operation::kUpdate || operation == Operation::kDelete;
}

bool IsRetriedOnLock(Operation operation) {
  return operation == Operation::kGetEqual || operation == Operation::kGetNext ||
         operation == Operation::kGetGreaterOrEqual || operation == Operation::kInsert ||
         ChangesCurrentRow(operation);
}

}  // namespace

AccessModule::AccessModule(const AccessSettings& settings)
    : settings_(settings),
      key0_(settings.keys()[0]),
      module_name_(settings.reports_under_id ? ProgramName(settings.id) : settings.name()) {}

int AccessModule::Call(const AccessCall& call) {
  const Operation operation = OperationOf(call.fields.operation);
  ActivityLog log(call.host, call.common, settings_.id, operation);
  if (operation == Operation::kClose) {
    CloseDataFile(call);
  } else {
    RecordManagerLoop(call, operation);
  }
  if (call.fields.open_mode == kReadOnlyMode) {
    // The unlock's status must not hide that of the caller's operation.
    static_cast<void>(Issue(call, Operation::kUnlock, call.record, call.record, file_.key_number));
  }
  return log.HandOver(call.fields);
}

void AccessModule::RecordManagerLoop(const AccessCall& call, Operation operation) {
  const Bytes key = KeyDispatch(call);
  LockRetries retries;
  Status status = Status::kOk;
  do {
    if (!file_.open) {
      // On a missing file the operation is still issued, and answers that the file is not open.
      const Status opened = OpenDataFile(call);
      if (opened != Status::kOk && opened != Status::kFileNotFound) {
        call.fields.status = CodeOf(opened);
        return;
      }
    }
    if (settings_.PrepareCall != nullptr) settings_.PrepareCall(call);
    file_.key_number = KeyNumberOf(call.fields.key_number);
    status = Issue(call, operation, call.record, key, file_.key_number);
  } while (Recover(call, operation, status, retries));

  call.fields.status = CodeOf(status);
  NoteCurrentRow(call, operation, status);
  if (!IsAnswer(status)) Report(call, operation, status);
  if (settings_.CompleteCall != nullptr && (status == Status::kOk || !IsAnswer(status))) {
    settings_.CompleteCall(call);
  }
}

// Whether the operation is to be issued again. If not, `status` is what the caller gets.
bool AccessModule::Recover(const AccessCall& call, Operation operation, Status& status,
                           LockRetries& retries) {
  switch (status) {
    case Status::kLocked:
      return settings_.on_lock == OnLock::kRepeat ||
             (IsRetriedOnLock(operation) && RetryOnLock(call, retries));
    case Status::kConflict:
      return operation == Operation::kUpdate && ConflictReRead(call);
    case Status::kFileReplaced:
      file_.current_key.reset();
      if (settings_.reopens) file_.open = false;
      return settings_.reopens;
    case Status::kNoPosition:
      // Our own reopening can only have lost a row that the caller was on before it; a caller that
      // was on none gets the answer that it would have got without the lock.
      if (retries.count == 0 || !file_.current_key) return false;
      // Where the lost row cannot be found again, the lock is to blame.
      status = Status::kLocked;
      return std::exchange(retries.row_lost, false) && ChangesCurrentRow(operation) &&
             ConflictReRead(call);
    default:
      return false;
  }
}

bool AccessModule::RetryOnLock(const AccessCall& call, LockRetries& retries) {
  if (retries.count >= call.common.LockRetryLimit.value().value_or(0)) return false;
  Close(call);
  if (settings_.on_lock == OnLock::kBoundedRetryByKey0) call.fields.key_number = KeyNumber();
  ++retries.count;
  retries.row_lost = true;
  return true;
}

// Reads the caller's row again, leaving the caller's record alone. Refuses when key 0 of that
// record could lead to another row, which the repeated operation would then overwrite or delete.
bool AccessModule::ConflictReRead(const AccessCall& call) {
  if (key0_.duplicates || Key0Of(call.record) != file_.current_key) return false;
  Unused<kLongestRecord> scratch_area;
  // After a failed read the repeated operation says that it has no row.
  static_cast<void>(Issue(call, Operation::kGetEqual, BytesOf(scratch_area), call.record, 0));
  return true;
}

void AccessModule::NoteCurrentRow(const AccessCall& call, Operation operation, Status status) {
  switch (operation) {
    case Operation::kBegin:
    case Operation::kBeginConcurrent:
    case Operation::kEnd:
    case Operation::kAbort:
    case Operation::kUnlock:
      break;
    case Operation::kInsert:
    case Operation::kUpdate:
      if (status == Status::kOk) file_.current_key = Key0Of(call.record);
      break;
    case Operation::kDelete:
      if (status == Status::kOk) file_.current_key.reset();
      break;
    default:
      file_.current_key = status == Status::kOk ? std::optional(Key0Of(call.record)) : std::nullopt;
  }
}

Status AccessModule::OpenDataFile(const AccessCall& call) {
  DataFileLocation location = ResolveDataPath(call, module_name_);
  if (location.status != Status::kOk) return location.status;
  if (location.RecordLength.value() > settings_.record_length) {
    return RefuseOpen(call, Status::kBufferTooShort);  // A read would overrun the caller's record.
  }
  const bool work_copy = !settings_.work_copy.empty();
  if (work_copy) {
    const std::optional<DataPath> path = TempDataPath(call.common, settings_.work_copy);
    if (!path) return RefuseOpen(call, Status::kBadFileName);
    location.FilePath = *path;
  }
  file_.open_path = location.FilePath;
  file_.data_length = location.RecordLength;

  const std::int16_t mode = OpenModeOf(call.fields.open_mode);
  if (mode == kOpenNormal || work_copy || settings_.created_for_readers) {
    ServiceResult exists;
    kFileExists(call.host, file_.open_path, exists);
    if (exists != kServiceDone && CreateDataFile(call, location) != Status::kOk) {
      return Status::kCreateFailed;
    }
  }

  const Status status = IssueOnPath(call, Operation::kOpen, mode);
  file_.key_number = 0;
  file_.open = status == Status::kOk;
  return file_.open || status == Status::kFileNotFound ? status : RefuseOpen(call, status);
}

// The creator reports its own failure.
Status AccessModule::CreateDataFile(const AccessCall& call, DataFileLocation location) {
  LoadSystemLibraries(call.host);
  ServiceResult result;
  // The creator reads the first 42 characters of the path.
  kFileCreator(call.host, call.common, ProgramName(module_name_), location.program,
               RecordAt<Text<42>>(BytesOf(location.FilePath)), location.RecordLength,
               location.PageSize, result);
  if (result != kServiceDone) return Status::kCreateFailed;
  call.host.Release(kFileCreator.name());
  return Status::kOk;
}

void AccessModule::CloseDataFile(const AccessCall& call) {
  Close(call);
  file_.current_key.reset();
  if (settings_.removable && call.fields.key_number == kRemoveFile) {
    // Its answer is not looked at: the file counts as closed either way.
    kRemoveDataFile(call.host, BytesOf(file_.open_path), ServiceResult());
  }
}

// The file counts as closed afterwards, even if the record manager objects.
void AccessModule::Close(const AccessCall& call) {
  if (!std::exchange(file_.open, false)) return;
  const Status status = IssueOnPath(call, Operation::kClose, file_.key_number);
  if (status != Status::kOk) Report(call, Operation::kClose, status);
}

Status AccessModule::Issue(const AccessCall& call, Operation operation, Bytes data, Bytes key,
                           std::int16_t key_number) {
  return CallRecordManager(call.host, call.common,
                           {operation, file_.position, data, file_.data_length, key, key_number});
}

Status AccessModule::IssueOnPath(const AccessCall& call, Operation operation,
                                 std::int16_t key_number) {
  const Bytes data = settings_.opens_with_record ? call.record : BytesOf(call.common.OwnerName);
  return Issue(call, operation, data, BytesOf(file_.open_path), key_number);
}

void AccessModule::Report(const AccessCall& call, Operation operation, Status status) const {
  ReportStatus(call.host, call.common, module_name_, operation, status);
}

Status AccessModule::RefuseOpen(const AccessCall& call, Status status) const {
  Report(call, Operation::kOpen, status);
  return status;
}

}  // namespace stel
