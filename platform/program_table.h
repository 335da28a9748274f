#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "programa/services/host.h"

namespace stel {

// A program that can be called by name.
struct Program {
  std::size_t parameter_count;

  // The program makes its own calls through the host that it is given.
  std::function<int(Host& host, Arguments arguments)> call;

  // Empty for a program that keeps nothing between calls.
  std::function<void()> release = {};
};

inline int DoNothing(Host& /*host*/, Arguments /*arguments*/) { return 0; }

// Programs by name, without regard to case.
class ProgramTable {
 public:
  void Add(std::string_view name, Program program) {
    programs_.insert_or_assign(std::string(name), std::move(program));
  }

  const Program* Find(std::string_view name) const {
    const auto found = programs_.find(TrimRight(name));
    return found == programs_.end() ? nullptr : &found->second;
  }

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      std::size_t hash = 0;
      for (const char c : name) hash = hash * 31 + static_cast<unsigned char>(ToUpper(c));
      return hash;
    }
  };
  struct SameName {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
      return a == b || EqualIgnoringCase(a, b);
    }
  };

  std::unordered_map<std::string, Program, NameHash, SameName> programs_;
};

}  // namespace stel
