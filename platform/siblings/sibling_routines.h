#pragma once

#include "platform/program_table.h"

namespace stel {

// OCRER596, OCRER597, ocrer827, sconr72, sconr30 and TRANSAC. No credit is calculated here: plans
// and ratings are read from the files that they were loaded into.
void AddSiblingRoutines(ProgramTable& programs);

}  // namespace stel
