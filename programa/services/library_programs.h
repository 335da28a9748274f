// This library's own programs as they are called by name: by the access programs, by hosts and
// by the stel command. The entry points in stel.h take exactly these parameters.
#pragma once

#include <array>
#include <string_view>
#include <type_traits>

#include "programa/common/business_fields.h"
#include "programa/common/common_area.h"
#include "programa/services/program_call.h"
#include "programa/services/system_programs.h"
#include "programa/services/system_records.h"

namespace stel {

// STELR00, the file creator.
inline constexpr FileCreatorCall kFileCreator("STELR00");

// STELR01: a code and its text.
inline constexpr ProgramCall<CommonArea, Text<10>, Text<280>> kCodeLookup("STELR01");

// The generators. ENVIEMENSAJES sends loan campaigns to three numbers; VORAVORURARIRE never reads
// its second parameter.
inline constexpr ProgramCall<CommonArea, PhoneNumber, PhoneNumber, PhoneNumber> kDeliveryRun(
    "ENVIEMENSAJES");
inline constexpr ProgramCall<CommonArea> kLoanRun("ENVIAMENSAJES");
inline constexpr ProgramCall<CommonArea, AnyArea> kLoanAndSavingsRun("VORAVORURARIRE");

// A generator as its callers know it: how many parameters follow the common area.
struct GeneratorCall {
  std::string_view name;
  std::size_t parameters_after_common;
};

template <typename... Parameters>
constexpr GeneratorCall Describe(const ProgramCall<CommonArea, Parameters...>& call) {
  // What the stel command hands a generator after the common area: phone numbers, which an area
  // that the generator never reads may take.
  static_assert(
      ((std::is_same_v<Parameters, PhoneNumber> || std::is_same_v<Parameters, AnyArea>)&&...));
  return {call.name(), sizeof...(Parameters)};
}

inline constexpr std::array kGeneratorCalls = {Describe(kDeliveryRun), Describe(kLoanRun),
                                               Describe(kLoanAndSavingsRun)};

}  // namespace stel
