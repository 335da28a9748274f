#pragma once

#include <filesystem>
#include <optional>

#include "platform/drive_path.h"

namespace stel {

// The folder that holds an installation: the store, the activity log, and one folder per drive.
class RootFolder {
 public:
  // Makes what is missing of the folder. Throws StartError.
  explicit RootFolder(const std::filesystem::path& root);

  std::filesystem::path store() const { return root_ / "stel.db"; }
  std::filesystem::path activity_log() const { return root_ / "activity.log"; }

  // The real place of a path, whether or not something is there yet. Names that exist are matched
  // without regard to case. Nothing if a symbolic link leads off the drive.
  std::optional<std::filesystem::path> Locate(const DrivePath& path) const;

 private:
  std::filesystem::path root_;
};

}  // namespace stel
