// What a write transaction appends to the store's log, held back so that it reaches the file in
// one write: a commit of a few pages then costs one look at the store's names and one write, where
// SQLite itself makes two writes a page.
//
// The rule: everything that SQLite has written to the log is in the file before a commit that
// follows it can be seen, and so before the write lock is given up; what is held then belongs to
// a transaction that rolled back.
//
// SQLite writes its log in these shapes (wal.c, sqlite3WalFrames and walRewriteChecksums):
// - the log's 32-byte header at offset 0, when a transaction starts the log afresh;
// - a frame: its 24-byte header, then its page (512 bytes or more) just after it, appended after
//   the log's last frame; the header of the frame that ends a commit gives the size of the
//   database after it (bytes 4 to 7), which every other frame's header leaves zero;
// - a page written again in place, where the transaction wrote it before and spilled it from its
//   cache: only the page, behind its frame's header;
// - after such a rewrite, at the commit, the header of every frame from the first rewritten one to
//   the commit frame written again with its checksum, each after a read of that frame.
// - after a savepoint rolled back, the frames that follow it, written again from where it began.
// Appends are held. A write anywhere else is a rewrite of what the transaction wrote before, and
// goes to the file at once, after what is held: held back, the last of those header writes, the
// commit frame's, would wait for a page that never follows. A transaction that rolls back leaves
// what it held to be dropped when it gives up the write lock: nobody reads frames past the last
// commit, and the next writer writes over them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace stel {

class LogAppends {
 public:
  enum class Place {
    kHeld,       // Appended to what is held.
    kHeldAfter,  // An append that does not follow what is held: write that out first.
    kRewrite,    // Not an append: write out what is held, then write this to the file at once.
  };

  // A write transaction begins: its first write is an append wherever it goes.
  void Begin();

  // Where a write of SQLite's to the log goes. It is held only when the answer is kHeld.
  Place Take(std::string_view bytes, std::int64_t offset);

  // Whether what is held must go to the file now: a frame that ends a commit is whole, or much is
  // held.
  bool due() const { return commit_whole_ || held_.size() >= kMost; }

  bool empty() const { return held_.empty(); }
  // Whether a frame that ends a commit is held, or is not yet whole.
  bool holds_commit() const { return commit_page_at_ >= 0 || commit_whole_; }
  std::string_view bytes() const { return held_; }
  std::int64_t offset() const { return held_at_; }

  // Where the transaction's appends end: the next frame goes there. 0 before its first write.
  std::int64_t end() const { return end_; }

  // What was held is in the file now. A commit frame whose page is still to come stays pending.
  void Written();
  // What was held is dropped with its transaction, which failed or rolled back.
  void Drop();

 private:
  static constexpr std::size_t kMost = std::size_t{1} << 20;

  std::string held_;
  std::int64_t held_at_ = 0;
  std::int64_t end_ = 0;
  std::int64_t commit_page_at_ = -1;  // Where the page goes of a commit frame whose header is held.
  bool commit_whole_ = false;
};

}  // namespace stel
