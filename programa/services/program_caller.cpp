#include "programa/services/program_caller.h"

#include "programa/common/check.h"

namespace stel {
namespace {

// What the status field holds until the program called sets it.
constexpr ReturnStatus kNoStatusYet = CodeOf(Status::kUnreadable);

}  // namespace

Answer ProgramCaller::Issue(const ProgramShape& program, Operation operation, Bytes record,
                            const Access& access) {
  Check(record.size() == program.record_length, "the record has the program's length");
  fields_ = {CodeOf(operation), kNoStatusYet, KeyNumber(access.key_number), access.mode};

  // The list is the caller's own and outlives the call, so that no call pays for making one.
  std::size_t count = 0;
  const auto add = [&](Bytes area) { arguments_[count++] = area; };
  add(BytesOf(common_));
  add(BytesOf(fields_.operation));
  add(record);
  Check(program.areas_length() <= kSpareAreaLength, "the spare area holds the further areas");
  Bytes spare = BytesOf(spare_areas_);
  for (std::size_t n = 1; n <= program.areas.size(); ++n) {
    const std::size_t length = program.areas[n - 1];
    Check(n != access.key_number || access.key.size() == length, "the key buffer has its length");
    add(n == access.key_number ? access.key : spare.first(length));
    spare = spare.subspan(length);
  }
  add(BytesOf(fields_.status));
  add(BytesOf(fields_.key_number));
  add(BytesOf(fields_.open_mode));

  return_code_ = host_.Call(program.name, std::span(arguments_).first(count));
  return {program.name, StatusOf(fields_.status)};
}

Answer ProgramCaller::Transaction(Operation operation) {
  fields_.operation = CodeOf(operation);
  fields_.status = kNoStatusYet;
  Call(kTransaction, common_, fields_.operation, fields_.status, fields_.key_number,
       fields_.open_mode);
  host_.Release(kTransaction.name());
  return {kTransaction.name(), StatusOf(fields_.status)};
}

}  // namespace stel
