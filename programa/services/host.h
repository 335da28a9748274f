#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "programa/common/bytes.h"
#include "programa/common/dates.h"

namespace stel {

// The parameters of a call by name, in order. Each is the caller's own area, with its length.
using Arguments = std::span<const Bytes>;

// The run-time system that the library is loaded into.
class Host {
 public:
  virtual ~Host() = default;

  // Calls a program of this library or of any other, and gives its return code. Names are matched
  // without regard to case.
  virtual int Call(std::string_view program, Arguments arguments) = 0;

  // The program starts afresh at its next call.
  virtual void Release(std::string_view program) = 0;

  // Makes a module library's programs callable. One that cannot be loaded is passed over.
  virtual void LoadModuleLibrary(std::string_view library) = 0;

  // The local date and time.
  virtual Timestamp Now() = 0;

  // CBL_TOUPPER: upper-cases the text in place.
  virtual std::uint8_t UpperCase(Bytes text) = 0;

  virtual void WriteConsole(std::string_view line) = 0;

  // Ends the whole run. It must not return.
  virtual void StopRun(int return_code) = 0;
};

}  // namespace stel
