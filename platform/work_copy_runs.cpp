#include "platform/work_copy_runs.h"

#include <fcntl.h>

#include <cstdint>
#include <cstring>

#include "platform/patience.h"
#include "programa/common/ascii.h"

namespace stel {
namespace {

// After the folding to capitals, a name's byte is one of 230 values: none of a to z is left.
constexpr std::uint64_t kFoldedBytes = 256 - 26;

// Where a folded byte stands among those 230 values, in their order: 0 to 229.
std::uint64_t Digit(char folded) {
  const auto byte = static_cast<unsigned char>(folded);
  return byte < 'a' ? byte : byte - 26;
}

// Past every byte that SQLite writes in a database (at most 2^32 pages of 2^16 bytes each, so
// below 2^48) and far from those it locks at 2^30; 2^60 + 230^8 is still below 2^63.
constexpr off_t kFirstUserByte = off_t{1} << 60;

// A user's byte: the name's eight bytes, in capitals as the user's work copies are found, read as
// the digits of a number in base 230, past kFirstUserByte. Two names that differ once folded never
// share a byte: Digit is strictly increasing on the 230 folded values, so a byte that differs
// gives a digit that differs, and two numbers of eight digits in one base are equal only if all
// their digits are.
off_t UserByte(const Text<8>& user) {
  std::uint64_t number = 0;
  for (const char c : user.view()) number = number * kFoldedBytes + Digit(ToUpper(c));
  return kFirstUserByte + static_cast<off_t>(number);
}

}  // namespace

WorkCopyRuns::Turn WorkCopyRuns::Enter(const Text<8>& user) const {
  Opened store = root_.Open(store_, O_RDWR);
  if (!store.ok()) return {.refusal = store.Why()};
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = UserByte(user);
  lock.l_len = 1;
  const Attempt locked = WithPatience(patience_, [&] {
    if (::fcntl(store.file.get(), F_OFD_SETLK, &lock) == 0) return Attempt::kDone;
    return errno == EAGAIN || errno == EACCES ? Attempt::kBusy : Attempt::kFailed;
  });
  if (locked == Attempt::kFailed) {
    return {.refusal =
                "the store " + store.place.string() + " cannot be locked: " + std::strerror(errno)};
  }
  if (locked == Attempt::kBusy) {
    return {.refusal = "waited " + Said(patience_) +
                       " for another run of the work copies of user " +
                       std::string(user.trimmed()) + " to end"};
  }
  return {.lock = std::move(store.file), .refusal = {}};
}

}  // namespace stel
