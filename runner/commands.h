// The verbs of the stel command. Each says what went wrong on standard error, and gives whether it
// succeeded.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string_view>

#include "programa/common/business_fields.h"
#include "programa/services/library_programs.h"
#include "programa/services/program_shape.h"
#include "runner/caller.h"

namespace stel {

// The library's or a sibling library's data file of that name, in any case; null if there is none.
const ProgramShape* FindDataFile(std::string_view name);

// Null for a name that is no generator's.
const GeneratorCall* FindGenerator(std::string_view name);

// VORAVORURARIRE puts today's date in place of the caller's.
bool RunsOnTodaysDate(const GeneratorCall& generator);

// Only ENVIEMENSAJES delivers messages, and so sends to the caller's numbers.
bool TakesPhoneNumbers(const GeneratorCall& generator);

// For both, each record has exactly its length and a line feed after it.
bool Load(Caller& caller, const ProgramShape& file, std::istream& input);
bool Dump(Caller& caller, const ProgramShape& file, std::ostream& output);

// Fails if an error was shown. The result code says nothing: a scan's normal end sets it too. A run
// that ran no campaign says so in a line, and whether the store knows the company.
bool RunGenerator(Caller& caller, const GeneratorCall& generator,
                  std::array<PhoneNumber, 3> phones);

bool MakeSample(Caller& caller, std::uint32_t members);

}  // namespace stel
