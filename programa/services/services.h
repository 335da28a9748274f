// What a host and the library hand each other.
#pragma once

#include <cstddef>
#include <string_view>

#include "programa/services/file_handler.h"
#include "programa/services/host.h"
#include "programa/services/program_shape.h"
#include "programa/services/sql_client.h"

namespace stel {

// Everything outside the library.
struct Services {
  Host& host;
  FileHandler& files;
  SqlClient& sql;
};

// One exported program, described so that a host can call it by name.
struct LibraryProgram {
  std::string_view name;
  std::size_t parameter_count;
  int (*call)(Arguments arguments);
  const ProgramShape* access;  // Null unless it is an access program.
};

}  // namespace stel

extern "C" {

// From now on the library uses these services, which the host keeps alive until it attaches others
// or null. Every program starts afresh.
void stel_attach(const stel::Services* services);

// The library's programs by number from 0, and null after the last.
const stel::LibraryProgram* stel_program(std::size_t index);

// The named program starts afresh at its next call. A name of another library is passed over.
void stel_release(const char* program);
}
