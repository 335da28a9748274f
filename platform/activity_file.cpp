#include "platform/activity_file.h"

#include <fcntl.h>

#include <utility>

#include "platform/sole_name.h"
#include "programa/common/bytes.h"

namespace stel {
namespace {

bool IsWorthKeeping(const ActivityLogRecord& record) {
  static constexpr Text<20> kGenerators[] = {Text<20>(kLoanGeneratorId),
                                             Text<20>(kLoanAndSavingsGeneratorId)};
  return !record.Inserts.zero() || !record.Updates.zero() || !record.Deletes.zero() ||
         std::ranges::find(kGenerators, record.ProgramId) != std::end(kGenerators);
}

}  // namespace

void ActivityFile::Receive(const ActivityLogRecord& record) {
  if (!IsWorthKeeping(record)) return;
  if (!file_) file_.emplace(OpenSoleName(path_, O_APPEND));

  // One write for the whole line, so that the lines of several processes never mix.
  const auto line = Join(Text<sizeof(record)>(ViewOf(record)), Text<1>("\n"));
  if (!(file_->is_open() && file_->WriteAll(line.view())) && !std::exchange(failed_, true)) {
    console_.WriteLine("Cannot write to " + path_.string() + ": " + WriteFailure(errno));
  }
}

}  // namespace stel
