#pragma once

#include <span>

#include "programa/common/bytes.h"
#include "programa/common/call_fields.h"
#include "programa/common/common_area.h"
#include "programa/services/host.h"

namespace stel {

// One call of an access program. Every area is the caller's own.
struct AccessCall {
  Host& host;
  CommonArea& common;
  CallFields fields;
  Bytes record;
  std::span<const Bytes> key_buffers;  // KeyBuffer1 and onwards.
};

}  // namespace stel
