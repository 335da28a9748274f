#include "platform/activity_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <thread>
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

// The longest pause between two tries of the file's lock.
constexpr auto kLongestPause = std::chrono::microseconds(10000);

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

void ActivityFile::Hold(bool holding) {
  if (!holding) Flush();
  if (holding != holding_) failure_said_ = false;
  if (holding && !holding_) failures_before_holding_ = failures_;
  holding_ = holding;
}

void ActivityFile::Flush() {
  if (held_.empty()) return;
  std::string why;
  if (Write(why)) {
    failure_said_ = false;
  } else {
    ++failures_;
    if (!std::exchange(failure_said_, true)) console_.WriteLine(why);
  }
  held_.clear();
}

// A process that holds the lock and never lets go, stopped or on a disk that hangs, must not hold
// this one without end, nor the store's writers that wait for it.
bool ActivityFile::Lock(int file) const {
  const auto deadline = std::chrono::steady_clock::now() + patience_;
  for (auto pause = std::chrono::microseconds(100);; pause = std::min(pause * 2, kLongestPause)) {
    if (::flock(file, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
  }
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
  if (!Lock(file_->get())) {
    why = "Cannot write to the activity log " + place + ": " +
          (errno == EWOULDBLOCK ? "another process held it for longer than " +
                                      std::to_string(patience_.count() / 1000) + " seconds"
                                : std::string(std::strerror(errno)));
    return false;
  }
  struct stat status {};
  bool written = ::fstat(file_->get(), &status) == 0;
  if (written && status.st_size != end_) {
    const std::optional<bool> ends_whole = EndsWithWholeLine(file_->get(), status.st_size);
    written = ends_whole.has_value();
    if (ends_whole == false) held_.insert(held_.begin(), '\n');
  }
  written = written && file_->WriteAll(held_);
  if (!written) why = "Cannot write to the activity log " + place + ": " + std::strerror(errno);
  // Where this write ended, unless it failed and may have left part of a line.
  end_ = written ? status.st_size + static_cast<off_t>(held_.size()) : -1;
  ::flock(file_->get(), LOCK_UN);
  return written;
}

}  // namespace stel
