#pragma once

#include <chrono>
#include <filesystem>

#include "platform/store/sqlite.h"

namespace stel {

// The path of a root's store, once neither the store nor a side file of it has another name, which
// may lie out of the root. Throws StartError otherwise. To be asked before the database is opened.
const std::filesystem::path& SoleStorePath(const std::filesystem::path& path);

// Makes the database of a root, opened at that path, ready for use, and new if it is empty. Throws
// StartError for a file that is damaged or somebody else's, and leaves that file as it is.
void PrepareStoreFile(Database& database, const std::filesystem::path& path,
                      std::chrono::milliseconds patience);

}  // namespace stel
