// STELA20: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela20{
    .id = "Stela20", .record_length = 57, .on_lock = OnLock::kBoundedRetryByKey0};

}  // namespace stel
