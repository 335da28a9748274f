// STELA09: how the messages of each company leave the system.
#pragma once

#include "programa/access/access_settings.h"

namespace stel {

struct SmsConfig {
  Text<4> Company;
  Text<1> Separator;      // Between the fields of the text file.
  Text<1> DeliveryMode;   // "X", "T", "S" or "Q"; anything else delivers nothing.
  Text<42> DataSource;    // The SQL data source; or its first 27, the output file.
  Text<8> UserId;         // Of the SQL connection; blank for none.
  Digits<15> MessageCap;  // For one run; zeros or blanks for none.
  Text<30> DefaultName;   // For a number that the phone directory has no name for.
  Unused<96> tail;
};
static_assert(sizeof(SmsConfig) == 197);
STEL_FIELD_AT(SmsConfig, DefaultName, 72);

inline constexpr AccessSettings kStela09{.id = "Stela09", .record_length = sizeof(SmsConfig)};
static_assert(kStela09.keys()[0].length() == offsetof(SmsConfig, Separator));

}  // namespace stel
