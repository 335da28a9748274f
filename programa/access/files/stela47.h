// STELA47: the texts that STELR01 gives for codes.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

struct CodeTextRecord {
  stel::Text<4> Company;
  stel::Text<10> Code;
  stel::Text<280> Text;
  Unused<21> tail;
};
static_assert(sizeof(CodeTextRecord) == 315);

inline constexpr AccessSettings kStela47{.id = "Stela47", .record_length = sizeof(CodeTextRecord)};
static_assert(kStela47.keys()[0].length() == offsetof(CodeTextRecord, Text));

}  // namespace stel
