#pragma once

#include <chrono>
#include <filesystem>

#include "platform/store/sqlite.h"

namespace stel {

// Makes the database of a root, opened at that path, ready for use, and new if it is empty. Throws
// StartError for a file that is damaged, somebody else's or refused, and leaves that file as it is.
void PrepareStoreFile(Database& database, const std::filesystem::path& path,
                      std::chrono::milliseconds patience);

}  // namespace stel
