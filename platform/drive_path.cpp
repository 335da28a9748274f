/*
 * Splits a drive path into components and joins them again into one key, so that spellings that
 * differ in case, slash direction or "." components share it.
 */
#include "platform/drive_path.h"

#include <algorithm>

#include "programa/common/ascii.h"

namespace stel {

std::optional<DrivePath> DrivePath::Parse(std::string_view text) {
  text = TrimRight(text);
  if (text.size() < 3 || text.rfind(':') != 1 || std::ranges::any_of(text, IsControl)) {
    return std::nullopt;
  }
  const char drive = ToUpper(text[0]);
  if (drive < 'A' || drive > 'Z') return std::nullopt;

  DrivePath path;
  path.components_.emplace_back(1, drive);
  std::string_view component;
  // The first component starts after the colon. Without a further separator the component is the
  // rest of the text, so "C:\x\\y" gives C, x and y, while "C:\x\" ends in an empty one and is
  // refused below.
  for (std::size_t start = 2; start <= text.size(); start += component.size() + 1) {
    component = text.substr(start, text.find_first_of(R"(\/)", start) - start);
    if (Trim(component) == "..") return std::nullopt;
    if (!component.empty() && component != ".") path.components_.emplace_back(component);
  }
  if (component.empty() || component == ".") return std::nullopt;
  return path;
}

std::string DrivePath::Identity() const {
  std::string identity = components_.front() + ':';
  for (std::size_t i = 1; i < components_.size(); ++i) identity += '\\' + ToUpper(components_[i]);
  return identity;
}

}  // namespace stel
