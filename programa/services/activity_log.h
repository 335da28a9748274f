#pragma once

#include <optional>
#include <string_view>

#include "programa/common/call_fields.h"
#include "programa/common/common_area.h"
#include "programa/services/host.h"
#include "programa/services/system_records.h"

namespace stel {

// The log record of one call: started when the call begins, handed over when it ends.
class ActivityLog {
 public:
  // `operation` is what the caller asked for, in a program that is asked for one.
  ActivityLog(Host& host, CommonArea& common, std::string_view program_id,
              std::optional<Operation> operation = std::nullopt);

  // Hands the record to both log routines and gives the last one's return code. The second is
  // called like an access program, with `fields`, which then read "00002", "0000" and "000".
  int HandOver(const CallFields& fields);

 private:
  Host& host_;
  CommonArea& common_;
  ActivityLogRecord record_;
};

}  // namespace stel
