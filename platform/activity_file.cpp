#include "platform/activity_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cstring>
#include <utility>

#include "platform/patience.h"
#include "programa/common/bytes.h"

namespace stel {
namespace {

bool IsWorthKeeping(const ActivityLogRecord& record) {
  static constexpr Text<20> kGenerators[] = {Text<20>(kLoanGeneratorId),
                                             Text<20>(kLoanAndSavingsGeneratorId)};
  return !record.Inserts.zero() || !record.Updates.zero() || !record.Deletes.zero() ||
         std::ranges::find(kGenerators, record.ProgramId) != std::end(kGenerators);
}

// Lines that wait for one write.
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
  waiting_.append(ViewOf(record)).push_back('\n');
  if (!holding_ || waiting_.size() >= kBlock) Flush();
}

void ActivityFile::Hold(bool holding) {
  if (!holding) Flush();
  if (holding != holding_) failure_said_ = false;
  if (holding && !holding_) failures_before_holding_ = failures_;
  holding_ = holding;
}

void ActivityFile::Flush() {
  if (waiting_.empty()) return;
  std::string why;
  if (Write(why)) {
    failure_said_ = false;
  } else {
    ++failures_;
    if (!std::exchange(failure_said_, true)) console_.WriteLine(why);
  }
  waiting_.clear();
}

bool ActivityFile::Write(std::string& why) {
  const std::string place = (folder_.path() / name_).string();
  if (!file_) {
    Opened opened = folder_.Open(name_, O_RDWR | O_CREAT | O_APPEND);
    if (!opened.ok()) {
      why = opened.Why();  // Refused: opened again at the next write, which may find it mended.
      return false;
    }
    file_.emplace(std::move(opened.file));
  }

  // A process killed in the middle of a write, or a full disk, may leave part of a line, at any
  // moment of another process's run. So every write holds the file against the others, and
  // starts with a line feed where the file does not end where this process left it and its last
  // byte is not one, which is why the file is open for reading too. One write for whole lines,
  // so that the lines of several processes never mix.
  const int file = file_->get();
  // Once a wait has run out, the holder is taken to be stuck: later records try the lock once
  // each, until a write succeeds again, so that a run waits for it once and not once a record.
  const auto patience = waited_out_ ? std::chrono::milliseconds(0) : patience_;
  const Attempt locked = WithPatience(patience, [file] {
    int result = 0;
    while ((result = ::flock(file, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result == 0) return Attempt::kDone;
    return errno == EWOULDBLOCK ? Attempt::kBusy : Attempt::kFailed;
  });
  if (locked == Attempt::kBusy) waited_out_ = true;
  if (locked != Attempt::kDone) {
    why = "Cannot write to the activity log " + place + ": " +
          (locked == Attempt::kBusy ? "another process held it for longer than " + Said(patience_)
                                    : std::string(std::strerror(errno)));
    return false;
  }
  struct stat status {};
  bool written = ::fstat(file_->get(), &status) == 0;
  if (written && status.st_size != end_) {
    const std::optional<bool> ends_whole = EndsWithWholeLine(file_->get(), status.st_size);
    written = ends_whole.has_value();
    if (ends_whole == false) waiting_.insert(waiting_.begin(), '\n');
  }
  written = written && file_->WriteAll(waiting_);
  if (!written) why = "Cannot write to the activity log " + place + ": " + std::strerror(errno);
  // Where this write ended, unless it failed and may have left part of a line.
  end_ = written ? status.st_size + static_cast<off_t>(waiting_.size()) : -1;
  ::flock(file_->get(), LOCK_UN);
  if (written) waited_out_ = false;
  return written;
}

}  // namespace stel
