#include "platform/activity_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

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

// Lines held back for one write.
constexpr std::size_t kBlock = std::size_t{64} * 1024;

// Whether the file is empty or ends with a line feed. Nothing, if that cannot be read.
std::optional<bool> EndsWithWholeLine(int file) {
  struct stat status {};
  if (::fstat(file, &status) != 0) return std::nullopt;
  if (status.st_size == 0) return true;
  char last = 0;
  if (::pread(file, &last, 1, status.st_size - 1) != 1) return std::nullopt;
  return last == '\n';
}

}  // namespace

void ActivityFile::Receive(const ActivityLogRecord& record) {
  if (!IsWorthKeeping(record)) return;
  held_.append(ViewOf(record)).push_back('\n');
  if (!holding_ || held_.size() >= kBlock) Flush();
}

void ActivityFile::Flush() {
  if (held_.empty()) return;
  if (!Write() && !std::exchange(failed_, true)) {
    console_.WriteLine("Cannot write to the activity log " + (folder_.path() / name_).string() +
                       ": " + std::strerror(errno));
  }
  held_.clear();
}

bool ActivityFile::Write() {
  if (!file_) {
    Opened opened = folder_.Open(name_, O_RDWR | O_CREAT | O_APPEND);
    if (!opened.ok()) {
      console_.WriteLine(opened.Why());
      failed_ = true;
    }
    file_.emplace(std::move(opened.file));
  }
  if (!file_->is_open()) return true;  // Refused, and said so.
  // One write for whole lines, so that the lines of several processes never mix. One that fails
  // may leave part of a line.
  if (whole_) return whole_ = file_->WriteAll(held_);

  // A process killed in the middle of a write, or a full disk, may have left part of a line: the
  // last byte tells, which is why the file is open for reading too. That line gets its line feed,
  // once: the check and the write hold the file against other processes that are starting, so
  // that only one of them adds it.
  if (::flock(file_->get(), LOCK_EX) != 0) return false;
  const std::optional<bool> ends_whole = EndsWithWholeLine(file_->get());
  if (ends_whole == false) held_.insert(held_.begin(), '\n');
  whole_ = ends_whole.has_value() && file_->WriteAll(held_);
  const int error = errno;
  ::flock(file_->get(), LOCK_UN);
  errno = error;
  return whole_;
}

}  // namespace stel
