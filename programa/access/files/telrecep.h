// TELRECEP: the reception file. Several records may share a key; only its users know the fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kTelrecep{
    .id = "Telrecep", .record_length = 312, .opens_with_record = true, .reopens = false};

}  // namespace stel
