// A file that the platform creates, replaces or appends to in the root must be the only name of its
// bytes. A symbolic link may lead anywhere, and so may a second name of a regular file (a hard
// link): where that other name lies cannot be known, and a write through one changes what both
// show. Such a file is refused, never replaced by a new one: the store and the activity log hold
// what a new file would lose, and an output file is locked by the run that writes it against any
// other.
#pragma once

#include <filesystem>
#include <string>

#include "platform/file_descriptor.h"

namespace stel {

// Opens a file to write, creating it if need be, with `flags` besides O_WRONLY and O_CREAT. A file
// with another name comes back closed, with errno ELOOP for a symbolic link, or EMLINK. The check
// is made on the open file, so that nothing can change between the check and the writes.
FileDescriptor OpenSoleName(const std::filesystem::path& path, int flags);

// For a file that somebody else's code opens, so that only its name can be checked: whether the
// name is missing, or the only one of its bytes. Otherwise errno says why, as above.
[[nodiscard]] bool IsSoleName(const std::filesystem::path& path);

// Why a file cannot be written, from errno, for a line on the console.
std::string WriteFailure(int error);

}  // namespace stel
