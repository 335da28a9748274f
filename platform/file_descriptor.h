/*
 * Keeps a descriptor with a single owner: a move or Release leaves -1 behind, which Close and the
 * destructor take as nothing to close.
 */
#pragma once

#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

namespace stel {

// Owns a descriptor of the operating system. What fails leaves its reason in errno.
class FileDescriptor {
 public:
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  FileDescriptor(FileDescriptor&& other) noexcept
      : descriptor_(std::exchange(other.descriptor_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      Close();
      descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
  }
  ~FileDescriptor() { Close(); }

  int get() const { return descriptor_; }
  bool is_open() const { return descriptor_ >= 0; }

  [[nodiscard]] bool WriteAll(std::string_view bytes) const {
    while (!bytes.empty()) {
      // The system may take fewer bytes than it is given, so the loop sends the rest, and an
      // interrupted call is repeated.
      const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
      if (written < 0 && errno != EINTR) return false;
      if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
  }

  // The member becomes -1 before the result is known, so a failed close is not tried again on a
  // number that may be in use anew.
  bool Close() { return !is_open() || ::close(std::exchange(descriptor_, -1)) == 0; }

  // Gives the descriptor up to another owner.
  [[nodiscard]] int Release() { return std::exchange(descriptor_, -1); }

 private:
  int descriptor_;
};

}  // namespace stel
