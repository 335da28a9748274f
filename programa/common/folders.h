// The two folders that the library uses on the data drive. A path is the drive letter, one of
// these, and a file name.
#pragma once

#include "programa/common/fields.h"

namespace stel {

inline constexpr Text<16> kExternalFolder = R"(:\karu\Externos\)";
inline constexpr Text<21> kTempFolder = R"(:\karu\sistemas\temp\)";

}  // namespace stel
