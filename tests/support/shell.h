/*
 * Runs shell commands and captures their exit status and both output streams through files in a
 * temporary folder.
 */
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/temp_folder.h"

namespace stel {

struct ShellResult {
  int status;
  std::string out;
  std::string err;
};

inline ShellResult Shell(const std::string& command) {
  const TempFolder folder;
  const std::string out = folder / "out";
  const std::string err = folder / "err";
  // The newline ends the command before the closing brace, so it needs no semicolon of its own.
  // The braces make the redirections cover a whole list of commands.
  const int status = std::system(("{ " + command + "\n} >" + out + " 2>" + err).c_str());
  // A shell ended by a signal has no exit status and gives -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
}

// The real command, on one root.
inline ShellResult Stel(const std::filesystem::path& root, const std::string& arguments) {
  return Shell(STEL_COMMAND " --root " + root.string() + " " + arguments);
}

}  // namespace stel
