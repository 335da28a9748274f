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

// Whether the file of that size is empty or ends with a line feed. Nothing, if that cannot be
// read.
std::optional<bool> EndsWithWholeLine(int file, off_t size) {
  if (size == 0) return true;
  char last = 0;
  if (::pread(file, &last, 1, size - 1) != 1) return std::nullopt;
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

  // A process killed in the middle of a write, or a full disk, may leave part of a line, at any
  // moment of another process's run. So every write holds the file against the others, and
  // starts with a line feed where the file does not end where this process left it and its last
  // byte is not one, which is why the file is open for reading too. One write for whole lines,
  // so that the lines of several processes never mix.
  if (::flock(file_->get(), LOCK_EX) != 0) return false;
  struct stat status {};
  bool written = ::fstat(file_->get(), &status) == 0;
  if (written && status.st_size != end_) {
    const std::optional<bool> ends_whole = EndsWithWholeLine(file_->get(), status.st_size);
    written = ends_whole.has_value();
    if (ends_whole == false) held_.insert(held_.begin(), '\n');
  }
  written = written && file_->WriteAll(held_);
  const int error = errno;
  // Where this write ended, unless it failed and may have left part of a line.
  end_ = written ? status.st_size + static_cast<off_t>(held_.size()) : -1;
  ::flock(file_->get(), LOCK_UN);
  errno = error;
  return written;
}

}  // namespace stel
