#include "programa/services/activity_log.h"

#include "programa/services/system_programs.h"

namespace stel {
namespace {

// Every access call starts a record: copied whole, it is ready sooner than field by field.
constexpr ActivityLogRecord kBlankRecord{};

}  // namespace

ActivityLog::ActivityLog(Host& host, CommonArea& common, std::string_view program_id,
                         std::optional<Operation> operation)
    : host_(host), common_(common), record_(kBlankRecord) {
  const Timestamp start = host.Now();
  record_.SessionRef = common.SessionRef;
  record_.UserId = common.UserId;
  record_.StartDate = start.date;
  record_.StartTime = start.time;
  record_.ActivityText = common.ActivityText;
  record_.CompanyCode = common.CompanyCode;
  record_.TerminalId = common.TerminalId;
  record_.PathMode = common.PathMode;
  if (operation != Operation::kGetNext) record_.ProgramId = Text<20>(program_id);
  if (operation == Operation::kInsert) record_.Inserts.Increment();
  if (operation == Operation::kUpdate) record_.Updates.Increment();
  if (operation == Operation::kDelete) record_.Deletes.Increment();
}

int ActivityLog::HandOver(const CallFields& fields) {
  const Timestamp end = host_.Now();
  record_.EndDate = end.date;
  record_.EndTime = end.time;
  kActivityLog(host_, common_, record_);

  fields.operation = CodeOf(Operation::kInsert);
  fields.key_number = KeyNumber();
  fields.open_mode = kNormalMode;
  Unused<60> log_extra_area;
  return kActivityLogInsert(host_, common_, fields.operation, record_, log_extra_area,
                            fields.status, fields.key_number, fields.open_mode);
}

}  // namespace stel
