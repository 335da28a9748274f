#include "platform/activity_file.h"

#include <fcntl.h>

#include <cstring>
#include <utility>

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
  if (!file_) file_.emplace(::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));

  // One write for the whole line, so that the lines of several processes never mix.
  const auto line = Join(Text<sizeof(record)>(ViewOf(record)), Text<1>("\n"));
  if (!(file_->is_open() && file_->WriteAll(line.view())) && !std::exchange(failure_shown_, true)) {
    console_.WriteLine("Cannot write to " + path_.string() + ": " + std::strerror(errno));
  }
}

}  // namespace stel
