#include "platform/work_copy_runs.h"

#include <fcntl.h>

#include <cstdint>
#include <cstring>
#include <thread>

#include "programa/common/ascii.h"

namespace stel {
namespace {

// A user's byte: the name's eight bytes, in capitals as the user's work copies are found, as a
// number in the upper quarter of the offsets that a lock can reach.
off_t UserByte(const Text<8>& user) {
  std::uint64_t number = 0;
  for (const char c : user.view()) number = number << 8 | static_cast<unsigned char>(ToUpper(c));
  constexpr std::uint64_t kQuarter = std::uint64_t{1} << 62;
  return static_cast<off_t>(kQuarter + (number & (kQuarter - 1)));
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
  const auto deadline = std::chrono::steady_clock::now() + patience_;
  while (::fcntl(store.file.get(), F_OFD_SETLK, &lock) != 0) {
    if (errno != EAGAIN && errno != EACCES) {
      return {.refusal = "the store " + store.place.string() +
                         " cannot be locked: " + std::strerror(errno)};
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return {.refusal = "another run of the work copies of user " + std::string(user.trimmed()) +
                         " went on for longer than " + std::to_string(patience_.count() / 1000) +
                         " seconds"};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {.held = std::move(store.file), .refusal = {}};
}

}  // namespace stel
