// The data of the sibling libraries, kept as keyed files in the same record manager.
#pragma once

#include <string_view>

#include "platform/program_table.h"
#include "programa/services/credit_programs.h"
#include "programa/services/key_layout.h"
#include "programa/services/program_shape.h"

namespace stel {

struct LoanRatingRow {
  LoanIdentity Loan;
  Text<15> Rating;
};

// Two routines answer from files. Their own names are taken, so the files' programs have these.
inline constexpr KeyedProgram<InstallmentRow> kInstallmentPlans("OCRER596-FILE");
inline constexpr KeyedProgram<LoanRatingRow> kLoanRatings("OCRER827-FILE");

struct SiblingFile {
  constexpr std::string_view name() const { return program.name.substr(0, program.name.find('-')); }

  const ProgramShape& program;
  KeyLayouts keys;
};

// By name, in any case; null if there is none.
const SiblingFile* FindSiblingFile(std::string_view name);

// One program with the access call for each file. A read that finds nothing leaves the record as it
// was, and a failure goes through SCONR31.
void AddSiblingFiles(ProgramTable& programs);

}  // namespace stel
