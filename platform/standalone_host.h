#pragma once

#include <cstdint>
#include <ctime>
#include <string_view>

#include "platform/console.h"
#include "platform/program_table.h"
#include "programa/services/host.h"

namespace stel {

// The run-time system: the programs of a table, the machine's clock, and standard error.
class StandaloneHost final : public Host {
 public:
  StandaloneHost(const ProgramTable& programs, Console& console)
      : programs_(programs), console_(console) {}

  int Call(std::string_view program, Arguments arguments) override {
    return CallFor(*this, program, arguments);
  }

  // For a host that wraps this one: the calls that the program makes in turn go to `outer`.
  int CallFor(Host& outer, std::string_view program, Arguments arguments);

  // How many calls the program of that name has taken, in any case.
  std::uint64_t Calls(std::string_view program) const {
    const Program* found = programs_.Find(program);
    return found != nullptr ? found->calls : 0;
  }

  void Release(std::string_view program) override;
  void LoadModuleLibrary(std::string_view /*library*/) override {}  // All are loaded.
  Timestamp Now() override;
  std::uint8_t UpperCase(Bytes text) override;
  void WriteConsole(std::string_view line) override { console_.WriteError(line); }
  [[noreturn]] void StopRun(int return_code) override;

 private:
  const ProgramTable& programs_;
  Console& console_;

  // The clock is read twice in every access call, so its text is kept while it holds.
  std::int64_t hundredths_ = -1;
  Timestamp now_;
};

}  // namespace stel
