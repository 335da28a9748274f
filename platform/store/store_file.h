#pragma once

#include <chrono>
#include <filesystem>

#include "platform/store/sqlite.h"

namespace stel {

// Opens the database of a root, and makes it ready if it is new. Throws StartError for a file that
// is damaged or somebody else's, and leaves that file as it is; so too when the store or a side
// file of it has another name, which may lie out of the root.
Database OpenStoreFile(const std::filesystem::path& path, std::chrono::milliseconds patience);

}  // namespace stel
