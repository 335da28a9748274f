/*
 * Writes lines to standard error, passing each text through WithoutControls and letting any line
 * replace a transient one before it.
 */
#include "platform/console.h"

#include <unistd.h>

#include <cstdio>

#include "programa/common/ascii.h"

namespace stel {

Console::Console() : is_terminal_(::isatty(STDERR_FILENO) != 0) {}

void Console::WriteLine(std::string_view text) { Write(text, false); }

void Console::WriteTransientLine(std::string_view text) { Write(text, true); }

void Console::WriteError(std::string_view text) {
  // A repeat within a run is not counted either.
  if (shown_in_run_ && !shown_in_run_->emplace(text).second) return;
  ++error_count_;
  WriteLine(text);
}

void Console::Write(std::string_view text, bool transient) {
  constexpr std::string_view kEraseLine = "\r\x1B[K";
  // The flag still describes the previous call here; it is set for this one below.
  std::string line(transient_line_showing_ ? kEraseLine : "");
  line += WithoutControls(text);
  if (!transient) line += '\n';
  transient_line_showing_ = transient;
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace stel
