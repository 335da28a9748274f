#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stel {

// A path as the library writes it, such as C:\x\y, known to stay on its drive.
class DrivePath {
 public:
  // Trailing blanks are dropped. Nothing for a path without a drive or a file name, or with a
  // control character, a second colon or a ".." component.
  static std::optional<DrivePath> Parse(std::string_view text);

  // The drive letter in upper case, then the folders, then the file's name.
  const std::vector<std::string>& components() const { return components_; }

  // The same text for all spellings of one path.
  std::string Identity() const;

 private:
  std::vector<std::string> components_;
};

}  // namespace stel
