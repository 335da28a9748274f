#include "programa/access/stelr01.h"

#include "programa/access/files/stela47.h"
#include "programa/services/activity_log.h"
#include "programa/services/program_caller.h"

namespace stel {

int LookUpCode(Host& host, CommonArea& common, const Text<10>& code, Text<280>& text) {
  static constexpr auto kCodeTexts = AsCalled<CodeTextRecord, kStela47>();
  ActivityLog log(host, common, "Stelr01");
  common.ErrorFlag = "1";

  ProgramCaller programs(host, common);
  CodeTextRecord record;
  record.Company = common.CompanyCode;
  record.Code = code;
  const Answer answer = programs.GetEqual(kCodeTexts, record);
  if (answer.found()) {
    text = record.Text;
  } else if (answer.failed()) {
    text = common.MessageText;
  } else {
    text = code;
  }

  // A close has no status: the access program reports a failure itself.
  static_cast<void>(
      programs.Issue(kCodeTexts, Operation::kClose, BytesOf(record), {.mode = kNormalMode}));
  programs.fields().status = CodeOf(answer.status());
  return log.HandOver(programs.fields());
}

}  // namespace stel
