#pragma once

#include <filesystem>
#include <string>

#include "platform/beneath.h"
#include "platform/drive_path.h"

namespace stel {

// The folder that holds an installation: the store, the activity log, and one folder per drive.
// Its own name may lead through links; everything in it is reached beneath it.
class RootFolder {
 public:
  // Makes the folder if it is missing. Throws StartError.
  explicit RootFolder(const std::filesystem::path& root);

  // Makes what is missing of the system's folders in it. Throws StartError.
  void MakeSystemFolders() const;

  const Beneath& beneath() const { return beneath_; }
  const std::filesystem::path& path() const { return beneath_.path(); }

  // A file of a drive, such as C:\karu\Externos\SMS.TXT, in any case. See Beneath::Open.
  Opened Open(const DrivePath& file, int flags) const {
    return beneath_.Open(file.components(), flags, Beneath::Spelling::kAnyCase);
  }

  inline static const std::string kStore = "stel.db";
  inline static const std::string kActivityLog = "activity.log";

 private:
  Beneath beneath_;
};

}  // namespace stel
