#include "platform/console.h"

#include <unistd.h>

#include <cstdio>

#include "programa/common/ascii.h"

namespace stel {

Console::Console() : is_terminal_(::isatty(STDERR_FILENO) != 0) {}

void Console::WriteLine(std::string_view text) { Write(text, false); }

void Console::WriteTransientLine(std::string_view text) { Write(text, true); }

void Console::WriteError(std::string_view text) {
  ++error_count_;
  shown_errors_.emplace(text);
  WriteLine(text);
}

void Console::WriteErrorOnce(std::string_view text) {
  if (!shown_errors_.contains(text)) WriteError(text);
}

void Console::Write(std::string_view text, bool transient) {
  constexpr std::string_view kEraseLine = "\r\x1B[K";
  std::string line(transient_line_showing_ ? kEraseLine : "");
  line += WithoutControls(text);
  if (!transient) line += '\n';
  transient_line_showing_ = transient;
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace stel
