#pragma once

#include "platform/console.h"
#include "platform/program_table.h"

#include <string>

#include "programa/common/status.h"

namespace stel {

// The number and meaning of a status, for a line on the console: "18 (disk full)".
std::string Describe(Status status);

// SCONR31: writes one line about a failed operation, and leaves it in CommonArea.MessageText.
void AddErrorReport(ProgramTable& programs, Console& console);

}  // namespace stel
