// Field types that the records of several files and libraries share.
#pragma once

#include "programa/common/fields.h"

namespace stel {

using PhoneNumber = Text<10>;

// In hundredths.
using Amount = Packed<15>;

// One character. Most flags are set by anything but a blank; some only by "S".
using Flag = Text<1>;

constexpr bool IsSet(const Flag& flag) { return !flag.blank(); }
constexpr bool IsYes(const Flag& flag) { return flag == "S"; }

}  // namespace stel
