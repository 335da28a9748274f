/*
 * Turns the numbers of a failed operation and of its status into one readable line, and registers
 * the program that reports it. The handler put into the program table builds the line with both
 * Describe functions, sends it to the console, copies it to the common area and returns a failure
 * code. A number that has no entry in the tables still gives a complete line.
 */
#include "platform/error_report.h"

#include <cstdlib>
#include <map>
#include <string>

#include "programa/common/common_area.h"
#include "programa/services/system_programs.h"
#include "programa/services/system_records.h"

namespace stel {
namespace {

// The number stands before the name because the name alone can be ambiguous: kBegin and
// kBeginConcurrent both read "begin".
std::string Describe(Operation operation) {
  static const std::map<Operation, std::string> kNames = {
      {Operation::kOpen, "open"},
      {Operation::kClose, "close"},
      {Operation::kInsert, "insert"},
      {Operation::kUpdate, "update"},
      {Operation::kDelete, "delete"},
      {Operation::kGetEqual, "get equal"},
      {Operation::kGetNext, "get next"},
      {Operation::kGetPrevious, "get previous"},
      {Operation::kGetGreater, "get greater"},
      {Operation::kGetGreaterOrEqual, "get greater or equal"},
      {Operation::kGetLess, "get less"},
      {Operation::kGetLessOrEqual, "get less or equal"},
      {Operation::kGetFirst, "get first"},
      {Operation::kGetLast, "get last"},
      {Operation::kCreate, "create"},
      {Operation::kBegin, "begin"},
      {Operation::kBeginConcurrent, "begin"},
      {Operation::kEnd, "end"},
      {Operation::kAbort, "abort"},
      {Operation::kUnlock, "unlock"},
      {Operation::kUnreadable, "not an operation number"},
  };
  const auto name = kNames.find(operation);
  return std::to_string(static_cast<int>(operation)) + " (" +
         (name == kNames.end() ? "unknown" : name->second) + ")";
}

}  // namespace

std::string Describe(Status status) {
  static const std::map<Status, std::string> kMeanings = {
      {Status::kInvalidOperation, "no such operation"},
      {Status::kIoError, "I/O error, or the store is damaged"},
      {Status::kNotOpen, "the file is not open"},
      {Status::kKeyNotFound, "key not found"},
      {Status::kDuplicateKey, "duplicate key"},
      {Status::kInvalidKeyNumber, "no such key number"},
      {Status::kDifferentKeyNumber, "the scan is on another key number"},
      {Status::kNoPosition, "no position in the file"},
      {Status::kEndOfFile, "end of file"},
      {Status::kBadFileName, "bad file name"},
      {Status::kFileNotFound, "no such file"},
      {Status::kDiskFull, "disk full"},
      {Status::kBufferTooShort, "the buffer is shorter than the record"},
      {Status::kCreateFailed, "the file cannot be created"},
      {Status::kTransactionActive, "a transaction is open already"},
      {Status::kNoTransaction, "no transaction is open"},
      {Status::kReadOnly, "the file is open for reading only"},
      {Status::kFileExists, "the file exists already"},
      {Status::kConflict, "the record has changed since it was read"},
      {Status::kLocked, "another process is writing"},
      {Status::kFileReplaced, "the file was removed or replaced"},
  };
  // The lookup is by find, so a status without an entry adds nothing to the table and reads as its
  // number followed by "(unknown)".
  const auto meaning = kMeanings.find(status);
  return std::to_string(static_cast<int>(status)) + " (" +
         (meaning == kMeanings.end() ? "unknown" : meaning->second) + ")";
}

void AddErrorReport(ProgramTable& programs, Console& console) {
  // The handler holds the console by reference, so the console must live for as long as the table
  // can call it.
  const auto report = [&console](Host&, CommonArea& common, ProgramName& program,
                                 Binary<Operation>& operation, Binary<Status>& status) {
    // For an insert on a full disk the line ends in "(insert) failed with status 18 (disk full)".
    const std::string line = std::string(program.trimmed()) + ": operation " +
                             Describe(operation.value()) + " failed with status " +
                             Describe(status.value());
    // During a run the console drops a line it has already shown, but MessageText below is set
    // every time.
    console.WriteError(line);
    common.MessageText = Text<200>(line);
    return EXIT_FAILURE;  // A run that stops after the report exits with this.
  };
  programs.Add(kShowStatus, report);
}

}  // namespace stel
