#pragma once

#include "platform/console.h"
#include "platform/program_table.h"

namespace stel {

// SCONR31: writes one line about a failed operation, and leaves it in CommonArea.MessageText.
void AddErrorReport(ProgramTable& programs, Console& console);

}  // namespace stel
