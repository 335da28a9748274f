// ENVIOS: the messages that wait for the sending side. Several rows may share a number.
#pragma once

#include "programa/access/access_settings.h"
#include "programa/common/dates.h"

namespace stel {

struct EnvioRow {
  Text<15> Cel;  // The number: ten characters, then blanks.
  Text<30> Pro;  // The addressee's name.
  Text<280> Msg;
  Text<1> Sit;    // "N" when written.
  Digits<8> Soc;  // The member number.
  Date Fec;       // The process date.
};
static_assert(sizeof(EnvioRow) == 342);
STEL_FIELD_AT(EnvioRow, Sit, 326);

inline constexpr AccessSettings kEnvios{.id = "Envios",
                                        .record_length = sizeof(EnvioRow),
                                        .opens_with_record = true,
                                        .reopens = false,
                                        .reports_under_id = true};
static_assert(kEnvios.keys()[0].length() == offsetof(EnvioRow, Pro));

}  // namespace stel
