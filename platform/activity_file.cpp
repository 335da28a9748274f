#include "platform/activity_file.h"

#include <fcntl.h>
#include <sys/stat.h>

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

// Lines held back for one write.
constexpr std::size_t kBlock = std::size_t{64} * 1024;

constexpr std::size_t kLineLength = sizeof(ActivityLogRecord) + 1;

}  // namespace

void ActivityFile::Receive(const ActivityLogRecord& record) {
  if (!IsWorthKeeping(record)) return;
  held_.append(ViewOf(record)).push_back('\n');
  if (!holding_ || held_.size() >= kBlock) Flush();
}

void ActivityFile::Flush() {
  if (held_.empty()) return;
  if (!file_) {
    file_.emplace(OpenSoleName(path_, O_APPEND));
    // A process killed in the middle of a write may have left part of a line. It gets its line
    // feed, so that the lines written from now on stay whole.
    struct stat status {};
    if (file_->is_open() && ::fstat(file_->get(), &status) == 0 &&
        status.st_size % static_cast<off_t>(kLineLength) != 0) {
      held_.insert(held_.begin(), '\n');
    }
  }

  // One write for whole lines, so that the lines of several processes never mix.
  if (!(file_->is_open() && file_->WriteAll(held_)) && !std::exchange(failed_, true)) {
    console_.WriteLine("Cannot write to " + path_.string() + ": " + WriteFailure(errno));
  }
  held_.clear();
}

}  // namespace stel
