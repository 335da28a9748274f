#pragma once

#include <chrono>
#include <filesystem>

#include "platform/store/sqlite.h"

namespace stel {

// Opens the database of a root, and makes it ready if it is new. Throws StartError for a file that
// is damaged or somebody else's, and leaves that file as it is.
Database OpenStoreFile(const std::filesystem::path& path, std::chrono::milliseconds patience);

}  // namespace stel
