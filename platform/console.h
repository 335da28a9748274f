#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace stel {

// Standard error, shared by the error routine, the progress screen and the library's own lines.
class Console {
 public:
  Console();

  bool is_terminal() const { return is_terminal_; }

  void WriteLine(std::string_view text);

  // On a terminal: a line that the next one of any kind overwrites.
  void WriteTransientLine(std::string_view text);

  void WriteError(std::string_view text);

  // Between these two, an error text is written only the first time.
  void StartRun() {
    if (!shown_in_run_) shown_in_run_.emplace();
  }
  void EndRun() { shown_in_run_.reset(); }

  // How many errors were written.
  std::size_t error_count() const { return error_count_; }

 private:
  void Write(std::string_view text, bool transient);

  bool is_terminal_;
  bool transient_line_showing_ = false;
  std::optional<std::set<std::string>> shown_in_run_;
  std::size_t error_count_ = 0;
};

}  // namespace stel
