#include "runner/commands.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/error_report.h"
#include "platform/siblings/sibling_files.h"
#include "platform/system_services.h"
#include "programa/services/client_programs.h"
#include "programa/services/credit_programs.h"
#include "programa/services/savings_programs.h"
#include "runner/loader.h"
#include "runner/sample_institution.h"

namespace stel {
namespace {

bool Fail(Caller& caller, const std::string& reason) {
  caller.platform().console().WriteError("stel: " + reason);
  return false;
}

// Every pass of a campaign scans the clients, the loans or the savings accounts, and nothing else
// in a run reads them: a run that has not called their programs has run no campaign.
std::uint64_t MemberFileCalls(const StandaloneHost& host) {
  return host.Calls(kOclia01.name) + host.Calls(kOcrea38.name) + host.Calls(kOcema05.name);
}

// Whether a file whose key 0 starts with the company's code holds a record of it. A file that
// cannot be read may hold one.
bool HoldsRecordOf(ProgramCaller& programs, const ProgramShape& file, const Text<4>& company) {
  std::string record(file.record_length, '\0');
  record.replace(0, sizeof(company), company.view());
  const Answer answer = programs.Issue(file, Operation::kGetGreaterOrEqual, Bytes(record), {})
                            .NoRowOn(Status::kNotOpen)
                            .NoRowOn(Status::kEndOfFile);
  return answer.found() ? record.starts_with(company.view()) : answer.failed();
}

// A company is known by its clients, its configuration or its campaigns. A run of ENVIEMENSAJES
// leaves the user's work copy of them alone, as a read of it would make it.
bool KnowsCompany(Caller& caller, const GeneratorCall& generator) {
  std::vector<std::string_view> files = {"OCLIA01", "STELA09", "STELA08"};
  if (generator.name != kDeliveryRun.name()) files.emplace_back("STELA25");
  return std::ranges::any_of(files, [&](std::string_view file) {
    return HoldsRecordOf(caller.programs(), *FindDataFile(file), caller.common().CompanyCode);
  });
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

bool RunsOnTodaysDate(const GeneratorCall& generator) {
  return generator.name == kLoanAndSavingsRun.name();
}

bool TakesPhoneNumbers(const GeneratorCall& generator) {
  return generator.name == kDeliveryRun.name();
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
  const std::uint64_t member_file_calls = MemberFileCalls(platform.host());
  platform.host().Call(generator.name,
                       Arguments(arguments).first(1 + generator.parameters_after_common));
  if (platform.console().error_count() != errors_before) return false;

  // A run that did nothing says so, so that a mistyped company is not taken for a quiet day.
  // Campaigns are due by the day on which they run.
  if (MemberFileCalls(platform.host()) == member_file_calls) {
    std::string line = "stel: no campaign of company " +
                       std::string(caller.common().CompanyCode.trimmed()) + " ran on " +
                       std::string(platform.host().Now().date.view());
    if (!KnowsCompany(caller, generator)) line += ": the store knows no such company";
    platform.console().WriteLine(line);
  }
  return true;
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
