// STELA33: a file of other libraries' programs, which alone know its fields.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

inline constexpr AccessSettings kStela33{.id = "Stela33", .record_length = 69};

}  // namespace stel
