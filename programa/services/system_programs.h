// Services of the core system that several programs of this library use in the same way.
#pragma once

#include <string_view>

#include "programa/common/common_area.h"
#include "programa/common/status.h"
#include "programa/services/host.h"
#include "programa/services/system_records.h"

namespace stel {

// The module libraries whose programs this one calls. The first holds the file directory.
inline constexpr std::string_view kSystemLibraries[] = {"SCON", "SMEN", "OPER",
                                                        "OCRE", "OCLI", "OCEM"};

inline void LoadSystemLibraries(Host& host) {
  for (const std::string_view library : kSystemLibraries) host.LoadModuleLibrary(library);
}

// Shows a failure through SCONR31, which stays loaded, and gives its return code.
inline int ShowStatus(Host& host, CommonArea& common, ProgramName program, Operation operation,
                      Status status) {
  return CallProgram(host, "SCONR31", common, program, Binary<Operation>(operation),
                     Binary<Status>(status));
}

// The usual report of a failure that the run survives.
inline void ReportStatus(Host& host, CommonArea& common, const ProgramName& program,
                         Operation operation, Status status) {
  ShowStatus(host, common, program, operation, status);
  host.Release("SCONR31");
}

}  // namespace stel
