#include "platform/store/log_appends.h"

#include <algorithm>

namespace stel {
namespace {

constexpr std::int64_t kLogHeader = 32;
constexpr std::size_t kFrameHeader = 24;

// Whether those bytes, appended after the log's header, are the header of a frame that ends a
// commit: one that gives the size of the database after it. Every other write of SQLite's there
// is a page or the header of a frame that ends none.
bool IsCommitHeader(std::string_view bytes, std::int64_t offset) {
  return bytes.size() == kFrameHeader && offset >= kLogHeader &&
         std::any_of(bytes.begin() + 4, bytes.begin() + 8, [](char c) { return c != 0; });
}

}  // namespace

void LogAppends::Begin() {
  Drop();
  end_ = 0;
}

LogAppends::Place LogAppends::Take(std::string_view bytes, std::int64_t offset) {
  if (end_ != 0 && offset < end_) return Place::kRewrite;
  if (!held_.empty() && offset != held_at_ + static_cast<std::int64_t>(held_.size()))
    return Place::kHeldAfter;
  if (held_.empty()) held_at_ = offset;
  held_.append(bytes);
  end_ = offset + static_cast<std::int64_t>(bytes.size());
  if (offset == commit_page_at_) {
    commit_page_at_ = -1;
    commit_whole_ = true;
  } else if (IsCommitHeader(bytes, offset)) {
    commit_page_at_ = end_;
  }
  return Place::kHeld;
}

void LogAppends::Written() {
  held_.clear();
  commit_whole_ = false;
}

void LogAppends::Drop() {
  held_.clear();
  commit_page_at_ = -1;
  commit_whole_ = false;
}

}  // namespace stel
