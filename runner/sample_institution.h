#pragma once

#include <cstdint>

#include "runner/loader.h"

namespace stel {

inline constexpr Text<4> kSampleCompany = "0001";

// Each member needs a telephone number of their own.
inline constexpr std::uint32_t kMostSampleMembers = 9'999'999;

// A made-up cooperative, the same every time, whose campaigns are due on any day. It delivers into
// a text file. The work copies are those of the common area's user.
void WriteSampleInstitution(Loader& loader, std::uint32_t members);

}  // namespace stel
