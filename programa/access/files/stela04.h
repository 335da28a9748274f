// STELA04: the members who may be written to although their record is older than the cut-off date.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

struct SmsMemberEntry {
  Text<4> Company;
  Text<8> MemberNo;
  Text<15> Code1;
  Text<15> Code2;
  Unused<2> gap1;
  Digits<8> Number;
  Unused<21> tail;
};
static_assert(sizeof(SmsMemberEntry) == 73);
STEL_FIELD_AT(SmsMemberEntry, Number, 45);

inline constexpr AccessSettings kStela04{.id = "Stela04",
                                         .record_length = sizeof(SmsMemberEntry),
                                         .key_buffers = 1,
                                         .on_lock = OnLock::kBoundedRetry};
static_assert(kStela04.keys()[0].length() == offsetof(SmsMemberEntry, Code1));

}  // namespace stel
