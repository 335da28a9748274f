#include "platform/store/record_manager.h"

#include <algorithm>
#include <random>

#include "platform/drive_path.h"

namespace stel {
namespace {

using Ticket = Binary<std::uint64_t>;

Ticket& TicketIn(PositionBlock& position) { return RecordAt<Ticket>(BytesOf(position)); }

std::uint64_t RandomTicket() {
  std::random_device random;
  return std::uniform_int_distribution<std::uint64_t>()(random);
}

bool IsGet(Operation operation) {
  return operation >= Operation::kGetEqual && operation <= Operation::kGetLast;
}

bool IsWrite(Operation operation) {
  return operation >= Operation::kInsert && operation <= Operation::kDelete;
}

}  // namespace

RecordManager::RecordManager(const Beneath& root, const std::string& name, Patience patience)
    : store_(root, name, patience), next_ticket_(RandomTicket()) {}

// Every call that reads or writes the store looks at its files first, and every call lets go of
// files that were found moved before it returns.
template <typename Call>
Status RecordManager::Serve(Call call, bool touches_store) {
  Status status = touches_store ? store_.Renew() : Status::kOk;
  if (status == Status::kOk) status = call();
  const Status renewed = store_.LetGoOfMovedFiles();
  return status == Status::kOk ? renewed : status;
}

Status RecordManager::Execute(const RecordRequest& request) {
  // An unlock or a close concerns only the caller's opening: every access program ends its calls
  // with an unlock, which need not look again.
  const bool touches_store =
      request.operation != Operation::kUnlock && request.operation != Operation::kClose;
  return Serve([&] { return Dispatch(request); }, touches_store);
}

Status RecordManager::Exists(std::string_view path) {
  return Serve([&] {
    const std::optional<DrivePath> parsed = DrivePath::Parse(path);
    return parsed ? store_.Exists(parsed->Identity()) : Status::kBadFileName;
  });
}

Status RecordManager::Remove(std::string_view path) {
  return Serve([&] {
    const std::optional<DrivePath> parsed = DrivePath::Parse(path);
    return parsed ? store_.Remove(parsed->Identity()) : Status::kBadFileName;
  });
}

Status RecordManager::BeginReading() {
  return Serve([&] { return store_.BeginReading(); });
}

void RecordManager::EndReading() {
  store_.EndReading();
  static_cast<void>(store_.LetGoOfMovedFiles());  // A failure is met again by the next call.
}

Status RecordManager::Dispatch(const RecordRequest& request) {
  switch (request.operation) {
    case Operation::kOpen:
      return Open(request);
    case Operation::kCreate:
      return Create(request);
    case Operation::kBegin:
    case Operation::kBeginConcurrent:
      return store_.Begin();
    case Operation::kEnd:
      return store_.End();
    case Operation::kAbort:
      return store_.Abort();
    case Operation::kClose:
      return openings_.erase(TicketIn(request.position).value()) > 0 ? Status::kOk
                                                                     : Status::kNotOpen;
    case Operation::kUnlock:  // There are no record locks to give up.
      return openings_.contains(TicketIn(request.position).value()) ? Status::kOk
                                                                    : Status::kNotOpen;
    default:
      return IsGet(request.operation) || IsWrite(request.operation) ? ExecuteOnOpening(request)
                                                                    : Status::kInvalidOperation;
  }
}

Status RecordManager::Open(const RecordRequest& request) {
  const std::optional<DrivePath> parsed = DrivePath::Parse(ViewOf(request.key));
  if (!parsed) return Status::kBadFileName;
  // After status 3006 programs open again on the same block, without a close.
  openings_.erase(TicketIn(request.position).value());

  std::string path = parsed->Identity();
  std::shared_ptr<KeyedTable> table;
  if (const Status status = store_.Open(path, table); status != Status::kOk) return status;
  openings_.try_emplace(next_ticket_, std::move(path), std::move(table),
                        request.key_number == kOpenReadOnly);
  TicketIn(request.position) = Ticket(next_ticket_++);
  return Status::kOk;
}

Status RecordManager::Create(const RecordRequest& request) {
  const std::optional<DrivePath> parsed = DrivePath::Parse(ViewOf(request.key));
  if (!parsed) return Status::kBadFileName;
  if (request.key_number != kReplaceExistingFile && request.key_number != kKeepExistingFile) {
    return Status::kInvalidKeyNumber;
  }
  return store_.Create(parsed->Identity(),
                       ViewOf(request.data).substr(0, request.data_length.value()),
                       request.key_number == kReplaceExistingFile);
}

Status RecordManager::ExecuteOnOpening(const RecordRequest& request) {
  const auto found = openings_.find(TicketIn(request.position).value());
  if (found == openings_.end()) return Status::kNotOpen;
  Opening& opening = found->second;
  const Status ready = store_.MakeReady(opening.path(), IsWrite(request.operation));
  if (ready != Status::kOk) return ready;
  // Every get and write, a delete too although it needs no key: a call that names a key which the
  // file lacks is a wrong call, and must not act on the row that it happens to be on.
  if (!opening.HasKey(request.key_number)) return Status::kInvalidKeyNumber;

  const Status status = IsGet(request.operation) ? opening.Get(request) : opening.Write(request);
  // A removed file's table is gone, so every statement on it fails and nobody need ask beforehand.
  return status == Status::kIoError && store_.IsGone(opening.path(), opening.file_id())
             ? Status::kFileReplaced
             : status;
}

}  // namespace stel
