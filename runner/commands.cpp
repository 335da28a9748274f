#include "runner/commands.h"

#include <string>

#include "platform/error_report.h"
#include "platform/siblings/sibling_files.h"
#include "platform/system_services.h"
#include "runner/loader.h"
#include "runner/sample_institution.h"

namespace stel {
namespace {

bool Fail(Caller& caller, const std::string& reason) {
  caller.platform().console().WriteError("stel: " + reason);
  return false;
}

}  // namespace

const ProgramShape* FindDataFile(std::string_view name) {
  const SiblingFile* sibling = FindSiblingFile(name);
  return sibling != nullptr ? &sibling->program : FindAccessProgram(name);
}

const GeneratorCall* FindGenerator(std::string_view name) {
  for (const GeneratorCall& generator : kGeneratorCalls) {
    if (EqualIgnoringCase(generator.name, name)) return &generator;
  }
  return nullptr;
}

bool Load(Caller& caller, const ProgramShape& file, std::istream& input) {
  Loader loader(caller.programs());
  // A packed field may hold a line feed, so records are told apart by length alone.
  std::string line(file.record_length + 1, '\0');
  for (std::uint64_t number = 1; loader.status() == Status::kOk; ++number) {
    const auto refuse = [&](const std::string& reason) {
      return Fail(caller,
                  "record " + std::to_string(number) + " " + reason + "; nothing was loaded");
    };
    input.read(line.data(), static_cast<std::streamsize>(line.size()));
    if (input.bad()) return refuse("cannot be read");
    if (input.gcount() == 0) break;
    if (!input || line.back() != '\n') {
      return refuse("has the wrong length: each must be " + std::to_string(file.record_length) +
                    " bytes and a line feed");
    }
    loader.Insert(file, Bytes(line).first(file.record_length));
    if (loader.status() == Status::kDuplicateKey) return refuse("has a duplicate key");
    if (loader.status() != Status::kOk) return refuse("cannot be stored");
  }
  return loader.Commit() == Status::kOk;
}

// The records are read in one snapshot of the store, so that a dump shows one moment: a load
// that commits meanwhile is in it whole or not at all. The first get, outside it, opens the file,
// and makes a user's missing work copy, which is a write.
bool Dump(Caller& caller, const ProgramShape& file, std::ostream& output) {
  std::string line(file.record_length + 1, '\n');
  const auto get = [&](Operation operation) {
    return caller.programs()
        .Issue(file, operation, Bytes(line).first(file.record_length), {})
        .NoRowOn(Status::kEndOfFile);
  };
  RecordManager& records = caller.platform().records();
  Answer answer = get(Operation::kGetFirst).NoRowOn(Status::kNotOpen);
  if (answer.found()) {
    if (const Status status = records.BeginReading(); status != Status::kOk)
      return Fail(caller, "the store cannot be read: it answers " + Describe(status));
    answer = get(Operation::kGetFirst);
  }
  while (answer.found() && output << line) answer = get(Operation::kGetNext);
  records.EndReading();

  if (!output.flush()) return Fail(caller, "cannot write the output");
  if (answer.failed() && IsAnswer(answer.status()))
    return Fail(caller, "the file was removed meanwhile");
  return !answer.failed();
}

bool RunGenerator(Caller& caller, const GeneratorCall& generator,
                  std::array<PhoneNumber, 3> phones) {
  const Bytes arguments[] = {BytesOf(caller.common()), BytesOf(phones[0]), BytesOf(phones[1]),
                             BytesOf(phones[2])};
  Platform& platform = caller.platform();
  const std::size_t errors_before = platform.console().error_count();
  platform.host().Call(generator.name,
                       Arguments(arguments).first(1 + generator.parameters_after_common));
  return platform.console().error_count() == errors_before;
}

bool MakeSample(Caller& caller, std::uint32_t members) {
  Loader loader(caller.programs());
  if (loader.status() != Status::kOk) return false;
  if (caller.platform().records().HoldsRecords()) {
    return Fail(caller, "this root holds data already; the sample needs a new one");
  }
  WriteSampleInstitution(loader, members);
  return loader.Commit() == Status::kOk;
}

}  // namespace stel
