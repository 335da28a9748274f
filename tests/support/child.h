#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <utility>

namespace stel {

// A second process. Start it before this one opens a store: SQLite's locks do not survive a fork.
class Child {
 public:
  // The body's result is the child's exit status.
  explicit Child(const std::function<int()>& body) : pid_(::fork()) {
    if (pid_ < 0) throw std::runtime_error("cannot fork");
    if (pid_ == 0) std::_Exit(body());
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Kill(); }

  // The exit status, or -1 if a signal ended it.
  int Wait() {
    int status = 0;
    ::waitpid(std::exchange(pid_, 0), &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Whether it was still running.
  bool Kill() { return pid_ != 0 && ::kill(pid_, SIGKILL) == 0 && Wait() == -1; }

 private:
  pid_t pid_;
};

// Lets one process wait for a step of the other.
class Signal {
 public:
  Signal() {
    if (::pipe(ends_.data()) != 0) throw std::runtime_error("cannot make a pipe");
  }
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  ~Signal() {
    for (const int end : ends_) ::close(end);
  }

  void Send() const {
    if (::write(ends_[1], "!", 1) != 1) std::abort();
  }
  void Await() const {
    char byte = 0;
    if (::read(ends_[0], &byte, 1) != 1) std::abort();
  }

 private:
  std::array<int, 2> ends_{};
};

}  // namespace stel
