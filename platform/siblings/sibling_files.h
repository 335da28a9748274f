// The data of the sibling libraries, kept as keyed files in the same record manager.
#pragma once

#include <cstddef>
#include <span>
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
  // Known when the platform is compiled, so a key that does not fit its record, or the buffer that
  // callers pass for it, does not compile.
  consteval SiblingFile(const ProgramShape& shape, KeyLayouts layouts)
      : program(shape), keys(layouts) {
    for (std::size_t n = 0; n < keys.size(); ++n) {
      for (const KeySegment& segment : keys[n].segments) {
        const std::size_t end = std::size_t{segment.position} - 1 + segment.length;
        Check(segment.position >= 1 && end <= program.record_length,
              "a key lies within its record");
      }
      const bool own_buffer = n >= 1 && n <= program.areas.size();
      Check(!own_buffer || keys[n].length() <= program.areas[n - 1],
            "a key fits the buffer that callers pass for it");
    }
  }

  constexpr std::string_view name() const { return program.name.substr(0, program.name.find('-')); }

  const ProgramShape& program;
  KeyLayouts keys;
};

// By name, in any case; null if there is none.
const SiblingFile* FindSiblingFile(std::string_view name);

// All of them, in no particular order.
std::span<const SiblingFile> SiblingFiles();

// One program with the access call for each file. A read that finds nothing leaves the record as it
// was, and a failure goes through SCONR31.
void AddSiblingFiles(ProgramTable& programs);

}  // namespace stel
