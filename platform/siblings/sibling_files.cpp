/*
 * Serves each sibling file through one program that turns a call by name into record manager
 * operations. The table of files gives each program its record and keys; the program opens its
 * file on the first call that needs it and keeps it open for later calls. AddSiblingFiles
 * registers the programs, and FindSiblingFile looks a file up by its short name.
 */
#include "platform/siblings/sibling_files.h"

#include <memory>

#include "platform/system_services.h"
#include "programa/services/client_programs.h"
#include "programa/services/record_manager.h"
#include "programa/services/savings_programs.h"
#include "programa/services/system_programs.h"

namespace stel {
namespace {

// Each string is one key, numbered from 0, made of position:length segments with positions from 1.
// The second key of kOcrea38 takes bytes 1-4, 13-14, 5-12, 15-30 and 322-324, so it is 33 bytes
// long: the 30 bytes of key 0 in another order, and three more.
constexpr SiblingFile kSiblingFiles[] = {
    {kOpera72, Keys("1:4")},  // The company alone: callers differ in the bytes after it.
    {kOcrea436, Keys("1:4")},     {kOcrea38, Keys("1:30", "1:4+13:2+5:8+15:16+322:3")},
    {kOclia01, Keys("1:12")},     {kScona05, Keys("1:7")},
    {kOclia12, Keys("1:9")},      {kOclia19, Keys("1:14")},
    {kOcrea503, Keys("1:10")},    {kOcrea03, Keys("1:10")},
    {kOcrea102, Keys("1:28")},    {kOcrea105, Keys("1:28")},
    {kOcrea409, Keys("1:28")},    {kOcrea107, Keys("1:44")},
    {kOcrea48, Keys("1:43")},     {kInstallmentPlans, Keys("1:43")},
    {kLoanRatings, Keys("1:28")}, {kOcema05, Keys("1:30")},
    {kOcema06, Keys("1:44")},     {kOcema19, Keys("1:44")},
    {kOcema02, Keys("1:10")},     {kOcema01, Keys("1:8")},
};

class SiblingProgram {
 public:
  explicit SiblingProgram(const SiblingFile& file)
      : file_(file), entry_(DirectoryEntryFor({file.name(), file.program.record_length, {}})) {}

  // The arguments are the common area, the operation and the record, then the key buffers, and
  // last the status, the key number and the open mode.
  int Call(Host& host, Arguments arguments) {
    const Arguments control = arguments.last(3);
    auto& common = RecordAt<CommonArea>(arguments[0]);
    const Operation operation = OperationOf(RecordAt<OperationCode>(arguments[1]));
    const std::int16_t key_number = KeyNumberOf(RecordAt<KeyNumber>(control[1]));
    const bool create = RecordAt<OpenMode>(control[2]) == kNormalMode;
    const Bytes record = arguments[2];
    // Key 1 comes from arguments[3], the first after the record. Key 0, or a number the file does
    // not have, uses the record itself; key 0 of every file starts at byte 1, so the record begins
    // with it.
    const bool own_buffer =
        key_number > 0 && static_cast<std::size_t>(key_number) < file_.keys.size();
    const Bytes key = own_buffer ? arguments[2 + key_number] : record;

    Status status = Status::kOk;
    do {
      status = open_ ? Status::kOk : Open(host, common, create);
      if (status == Status::kOk) {
        status = CallRecordManager(host, common,
                                   {operation, position_, record, length_, key, key_number});
        // After kFileReplaced the flag is down, so the next pass opens the file again before it
        // repeats the operation. After kLocked a file that was open stays so, and only the
        // operation is repeated, unless it was a close.
        open_ = operation != Operation::kClose && status != Status::kFileReplaced;
      }
    } while (status == Status::kLocked || status == Status::kFileReplaced);

    // The caller learns the outcome from this area alone, since the returned 0 is the same for a
    // failure.
    RecordAt<ReturnStatus>(control[0]) = CodeOf(status);
    if (!IsAnswer(status)) ReportStatus(host, common, entry_.Program, operation, status);
    return 0;
  }

  // Sends no close; it only makes the next call open the file again.
  void Release() { open_ = false; }

 private:
  Status Open(Host& host, CommonArea& common, bool create) {
    const Bytes path = BytesOf(entry_.Path);
    if (create) {
      const Word page_size(WordOf<std::uint16_t>(entry_.PageSize));
      const Status status =
          CreateIfMissing(host, common, path, FillCreateSpec(file_.keys, length_, page_size));
      // A kLocked from here goes back to the loop in Call, which starts again with the creation.
      if (status != Status::kOk) return status;
    }
    const Status status = CallRecordManager(
        host, common, {Operation::kOpen, position_, {}, length_, path, kOpenNormal});
    // A file missing at the open is told to the caller as one that is not open.
    return status == Status::kFileNotFound ? Status::kNotOpen : status;
  }

  const SiblingFile& file_;
  FileDirectoryRecord entry_;
  Word length_{static_cast<std::uint16_t>(file_.program.record_length)};
  PositionBlock position_;
  bool open_ = false;
};

}  // namespace

std::span<const SiblingFile> SiblingFiles() { return kSiblingFiles; }

// Compares the name up to its first hyphen, so "OCRER596" finds the file whose program is
// registered as "OCRER596-FILE".
const SiblingFile* FindSiblingFile(std::string_view name) {
  for (const SiblingFile& file : kSiblingFiles) {
    if (EqualIgnoringCase(file.name(), name)) return &file;
  }
  return nullptr;
}

void AddSiblingFiles(ProgramTable& programs) {
  for (const SiblingFile& file : kSiblingFiles) {
    // Shared by both handlers, so that the release clears the same open flag that the call reads.
    const auto program = std::make_shared<SiblingProgram>(file);
    programs.Add(file.program.name, {file.program.parameter_count(),
                                     [program](Host& host, Arguments arguments) {
                                       return program->Call(host, arguments);
                                     },
                                     [program] { program->Release(); }});
  }
}

}  // namespace stel
