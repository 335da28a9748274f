// The bookkeeping of what a write transaction holds back from the store's log, on the shapes of
// SQLite's writes.

#include "platform/store/log_appends.h"

#include <gtest/gtest.h>

#include <string>

namespace stel {
namespace {

using enum LogAppends::Place;

constexpr std::int64_t kPage = 512;
// With 536 bytes to a frame after the log's header of 32, frames 1 to 4 start at 32, 568, 1104 and
// 1640.
constexpr std::int64_t kFrame = 24 + kPage;

// The offset of that frame, from 1.
std::int64_t FrameAt(std::int64_t frame) { return 32 + (frame - 1) * kFrame; }

// A frame's header, ending a commit or not.
std::string Header(bool ends_commit) {
  std::string header(24, '\0');
  header[0] = 1;
  // Bytes 4 to 7 of a frame's header hold the database's size in pages, high byte first. Any size
  // but zero marks the end of a commit.
  if (ends_commit) header[7] = 9;
  return header;
}

const std::string kPageBytes(kPage, 'p');

TEST(LogAppends, HoldsAppendsUntilACommitFrameIsWholeAndWritesRewritesAtOnce) {
  LogAppends appends;
  appends.Begin();
  EXPECT_EQ(appends.Take(std::string(32, 'h'), 0), kHeld) << "the log started afresh";
  EXPECT_EQ(appends.Take(Header(false), FrameAt(1)), kHeld);
  EXPECT_EQ(appends.Take(kPageBytes, FrameAt(1) + 24), kHeld);
  EXPECT_FALSE(appends.due());
  appends.Written();  // A spill read back.

  EXPECT_EQ(appends.Take(Header(false), FrameAt(2)), kHeld);
  EXPECT_EQ(appends.Take(kPageBytes, FrameAt(2) + 24), kHeld);
  // Frame 1 is already written out, so this goes straight to the file while frame 2 stays held.
  EXPECT_EQ(appends.Take(kPageBytes, FrameAt(1) + 24), kRewrite) << "a spilled page again";
  appends.Written();
  EXPECT_EQ(appends.Take(Header(true), FrameAt(3)), kHeld);
  EXPECT_TRUE(appends.holds_commit());
  EXPECT_FALSE(appends.due()) << "the commit frame's page is still to come";
  EXPECT_EQ(appends.Take(kPageBytes, FrameAt(3) + 24), kHeld);
  EXPECT_TRUE(appends.due());
  // Only frame 3 is held by now: 536 bytes from offset 1104.
  EXPECT_EQ(appends.offset(), FrameAt(3));
  EXPECT_EQ(appends.bytes().size(), static_cast<std::size_t>(kFrame));
  appends.Written();
  EXPECT_FALSE(appends.holds_commit());

  // The checksums written anew, the commit frame's last.
  EXPECT_EQ(appends.Take(Header(false), FrameAt(1)), kRewrite);
  // A commit mark in a rewrite starts no new commit: nothing is held, and the end stays at 1640,
  // behind frame 3.
  EXPECT_EQ(appends.Take(Header(true), FrameAt(3)), kRewrite);
  EXPECT_TRUE(appends.empty());
  EXPECT_EQ(appends.end(), FrameAt(4));
}

TEST(LogAppends, ACommitHeaderWrittenOutAloneStaysPendingUntilItsPage) {
  LogAppends appends;
  appends.Begin();
  const std::string many(std::size_t{1} << 20, 'p');
  EXPECT_EQ(appends.Take(many, FrameAt(1)), kHeld);
  // Size alone makes the held bytes due, here at 1 MiB and with no commit among them.
  EXPECT_TRUE(appends.due()) << "much is held";
  appends.Written();
  const std::int64_t commit = FrameAt(1) + static_cast<std::int64_t>(many.size());
  EXPECT_EQ(appends.Take(Header(true), commit), kHeld);
  appends.Written();
  // Unlike after a whole commit frame, Written does not clear the commit here, since its page is
  // still to come. That page alone then makes the bytes due.
  EXPECT_TRUE(appends.holds_commit());
  EXPECT_EQ(appends.Take(kPageBytes, commit + 24), kHeld);
  EXPECT_TRUE(appends.due());
  // The held bytes end at commit + kFrame, and this header starts 10 bytes further on, so it does
  // not continue them and gets an answer of its own.
  EXPECT_EQ(appends.Take(Header(false), commit + kFrame + 10), kHeldAfter) << "a gap";
}

}  // namespace
}  // namespace stel
