// A host that passes too little, or that throws, gets a refusal from either library: never a crash
// and never an exception, which a caller in C could not catch.

#include <gmock/gmock.h>

#include <functional>
#include <limits>
#include <stdexcept>

#include "programa/services/record_manager.h"
#include "tests/support/installation.h"

namespace stel {
namespace {

using testing::IsEmpty;

const LibraryProgram& Exported(std::string_view name) {
  for (std::size_t i = 0; const LibraryProgram* program = stel_program(i); ++i) {
    if (program->name == name) return *program;
  }
  throw std::invalid_argument("no program " + std::string(name));
}

// The length of each parameter as the caller in C knows it. Other programs' areas after the
// common area are generous, since only their number is at stake here.
std::size_t LengthOf(const LibraryProgram& program, std::size_t parameter) {
  if (parameter == 0) return sizeof(CommonArea);
  if (program.access == nullptr) return 4096;
  const ProgramShape& shape = *program.access;
  const std::size_t key_buffers = shape.areas.size();
  if (parameter == 1) return sizeof(OperationCode);
  if (parameter == 2) return shape.record_length;
  if (parameter < 3 + key_buffers) return shape.areas[parameter - 3];
  const std::size_t control[] = {sizeof(ReturnStatus), sizeof(KeyNumber), sizeof(OpenMode)};
  return control[parameter - 3 - key_buffers];
}

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

struct ShortCall {
  const char* what;
  const char* program;
  std::size_t count;              // Of the arguments passed.
  std::size_t short_one = kNone;  // The argument that is a byte short, if any.
};

const ShortCall kShortCalls[] = {
    {"only the common area", "STELA02", 1},
    {"all but the open mode", "STELA02", 5},
    {"all but the open mode of four key buffers", "STELA07", 9},
    {"a short common area", "STELA02", 6, 0},
    {"a short operation", "STELA02", 6, 1},
    {"a short record", "STELA02", 6, 2},
    {"a short key buffer", "STELA04", 7, 3},
    {"a short open mode", "STELA04", 7, 6},
    {"the lookup without its text", "STELR01", 2},
    {"the creator without its result", "STELR00", 6},
    {"the delivery without its phones", "ENVIEMENSAJES", 1},
};

TEST(CarelessHost, ACallWithTooFewOrTooShortAreasIsRefusedAndTouchesNothing) {
  Installation site;
  std::vector<std::string> calls;
  site.outside.on_call = [&](std::string_view program, Arguments) {
    calls.emplace_back(program);
    return false;
  };
  for (const ShortCall& test : kShortCalls) {
    SCOPED_TRACE(test.what);
    const LibraryProgram& program = Exported(test.program);
    // Too few, or all of them with one too short.
    ASSERT_LE(test.count, program.parameter_count - (test.short_one == kNone));
    // Each area but the common one has an allocation of its own, so that a byte past it is seen.
    std::vector<std::string> areas;
    for (std::size_t i = 1; i < test.count; ++i) {
      areas.emplace_back(LengthOf(program, i) - (i == test.short_one), '?');
    }
    const std::string common_before(ViewOf(BytesOf(site.common)));
    std::vector<Bytes> arguments = {
        BytesOf(site.common).first(sizeof(CommonArea) - (test.short_one == 0))};
    for (std::string& area : areas) arguments.push_back(BytesOf(area));

    calls.clear();
    EXPECT_EQ(program.call(arguments), -1);
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_EQ(ViewOf(BytesOf(site.common)), common_before);
    for (const std::string& area : areas) EXPECT_EQ(area, std::string(area.size(), '?'));
  }
}

TEST(CarelessHost, AReleaseWithoutANameIsPassedOver) { stel_release(nullptr); }

// The platform's host, but with a console that may throw.
class HostWithConsole final : public Host {
 public:
  HostWithConsole(Interposer& outside, std::function<void()> console)
      : outside_(outside), console_(std::move(console)) {}

  int Call(std::string_view program, Arguments arguments) override {
    return outside_.Call(program, arguments);
  }
  void Release(std::string_view program) override { outside_.Release(program); }
  void LoadModuleLibrary(std::string_view library) override { outside_.LoadModuleLibrary(library); }
  Timestamp Now() override { return outside_.Now(); }
  std::uint8_t UpperCase(Bytes text) override { return outside_.UpperCase(text); }
  void WriteConsole(std::string_view line) override {
    if (console_) console_();
    outside_.WriteConsole(line);
  }
  void StopRun(int return_code) override { outside_.StopRun(return_code); }

 private:
  Interposer& outside_;
  std::function<void()> console_;
};

struct Throw {
  const char* what;
  std::function<void()> record_manager;  // Throws at a get.
  std::function<void()> console;         // Empty for a console that writes.
  std::vector<std::string> told;
};

const Throw kThrows[] = {
    {"a standard exception is told",
     [] { throw std::runtime_error("the disk is gone"); },
     {},
     {"the disk is gone"}},
    {"so is any other",
     [] { throw 42; },
     {},
     {"A call of the library ended on an exception of unknown type."}},
    {"a console that throws loses the line",
     [] { throw std::runtime_error("the disk is gone"); },
     [] { throw std::runtime_error("the console is gone"); },
     {}},
    {"whatever either throws", [] { throw 42; }, [] { throw 'x'; }, {}},
};

TEST(CarelessHost, AThrowEndsTheCallAndAThrowWhileItIsToldEndsOnlyTheTelling) {
  Installation site;
  const ProgramShape& program = *Exported("STELA02").access;
  std::string record = Padded("0001KEY", program.record_length);
  for (const Throw& test : kThrows) {
    SCOPED_TRACE(test.what);
    HostWithConsole host(site.outside, test.console);
    const Services services{host, site.outside, site.outside};
    stel_attach(&services);
    site.outside.console.clear();
    site.outside.on_call = [&](std::string_view name, Arguments arguments) {
      if (name == kRecordManager &&
          RecordManagerCall(arguments).request.operation == Operation::kGetEqual) {
        test.record_manager();
      }
      return false;
    };

    const Answer answer = site.programs.Issue(program, Operation::kGetEqual, record, {});
    EXPECT_EQ(answer.status(), Status::kIoError);
    EXPECT_EQ(site.programs.return_code(), -1);
    EXPECT_EQ(site.outside.console, test.told);
    site.outside.Attach();
  }
}

}  // namespace
}  // namespace stel
