#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "programa/common/call_fields.h"
#include "programa/common/common_area.h"
#include "programa/services/host.h"
#include "programa/services/program_call.h"
#include "programa/services/program_shape.h"
#include "programa/services/system_programs.h"

namespace stel {

// The outcome of an access call: a row, no row, or a failure.
class [[nodiscard]] Answer {
 public:
  Answer(std::string_view program, Status status) : program_(program), status_(status) {}

  // The same answer, with `status` counted as no row and not as a failure.
  Answer NoRowOn(Status status) const {
    Answer answer = *this;
    answer.no_row_ |= status_ == status;
    return answer;
  }

  bool found() const { return status_ == Status::kOk; }
  bool failed() const { return !found() && !no_row_; }
  std::string_view program() const { return program_; }
  Status status() const { return status_; }

 private:
  std::string_view program_;
  Status status_;
  bool no_row_ = false;
};

// Which key a call goes by, and how it opens the file if it is the first.
struct Access {
  std::uint16_t key_number = 0;
  Bytes key = {};  // The key buffer; key 0 needs none, being the head of the record.
  OpenMode mode = kReadOnlyMode;
};

// Calls other programs by name, on behalf of one caller and its common area.
class ProgramCaller {
 public:
  ProgramCaller(Host& host, CommonArea& common) : host_(host), common_(common) {}

  // A missing file has no rows.
  template <typename Record>
  Answer GetEqual(const KeyedProgram<Record>& program, Record& record, const Access& access = {}) {
    return Issue(program, Operation::kGetEqual, BytesOf(record), access)
        .NoRowOn(Status::kNotOpen)
        .NoRowOn(Status::kKeyNotFound);
  }

  // The start of a scan: the first row whose key is not below the one given.
  template <typename Record>
  Answer GetFrom(const KeyedProgram<Record>& program, Record& record, const Access& access = {}) {
    return Issue(program, Operation::kGetGreaterOrEqual, BytesOf(record), access)
        .NoRowOn(Status::kNotOpen)
        .NoRowOn(Status::kEndOfFile);
  }

  // A file that goes missing in the middle of a scan is a failure.
  template <typename Record>
  Answer GetNext(const KeyedProgram<Record>& program, Record& record, const Access& access = {}) {
    return Issue(program, Operation::kGetNext, BytesOf(record), access).NoRowOn(Status::kEndOfFile);
  }

  template <typename Record>
  Answer Insert(const KeyedProgram<Record>& program, Record& record) {
    return Issue(program, Operation::kInsert, BytesOf(record), {.mode = kNormalMode});
  }

  // Any operation. Every status but success counts as a failure.
  Answer Issue(const ProgramShape& program, Operation operation, Bytes record,
               const Access& access);

  // Begins, ends or aborts the system transaction.
  Answer Transaction(Operation operation);

  // Calls a routine that has a parameter list of its own.
  template <typename... Parameters, typename... Arguments>
  void Call(const ProgramCall<Parameters...>& program, Arguments&&... arguments) {
    return_code_ = program(host_, std::forward<Arguments>(arguments)...);
  }

  Host& host() const { return host_; }
  CommonArea& common() const { return common_; }
  CallFields fields() { return fields_.Lend(); }

  // What the last program called gave back.
  int return_code() const { return return_code_; }

 private:
  Host& host_;
  CommonArea& common_;
  OwnCallFields fields_;
  Unused<kSpareAreaLength> spare_areas_;  // Cut into the areas that a call passes and nobody reads.
  std::array<Bytes, 6 + AreaLengths::capacity()> arguments_;
  int return_code_ = 0;
};

}  // namespace stel
