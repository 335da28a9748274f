#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "programa/services/host.h"
#include "programa/services/program_call.h"

namespace stel {

// A program that can be called by name.
struct Program {
  std::size_t parameter_count;

  // The program makes its own calls through the host that it is given.
  std::function<int(Host& host, Arguments arguments)> call;

  // Empty for a program that keeps nothing between calls.
  std::function<void()> release = {};
};

// For a program of any declared parameter list that has nothing to do here.
inline constexpr auto kDoNothing = [](Host& /*host*/, auto&&... /*parameters*/) { return 0; };

// Programs by name, without regard to case.
class ProgramTable {
 public:
  void Add(std::string_view name, Program program) {
    programs_.insert_or_assign(std::string(name), std::move(program));
    recent_ = {};
  }

  // A program of a declared parameter list. The handler takes the host and then each parameter
  // as its declared type, or this does not compile.
  template <typename... Parameters, typename Handler>
  void Add(const ProgramCall<Parameters...>& call, Handler handler,
           std::function<void()> release = {}) {
    using Call = ProgramCall<Parameters...>;
    Add(call.name(), {Call::kParameterCount,
                      [handler](Host& host, Arguments arguments) mutable {
                        return Call::Serve(handler, host, arguments);
                      },
                      std::move(release)});
  }

  const Program* Find(std::string_view name) const {
    // Callers name their programs by the same few constants call after call, so a name is first
    // looked for where its text lies, and taken only if the text is the same, byte for byte.
    Recent& recent = recent_[std::hash<const char*>()(name.data()) % recent_.size()];
    if (recent.program != nullptr && recent.name == name) return recent.program;
    const auto found = programs_.find(TrimRight(name));
    if (found == programs_.end()) return nullptr;
    recent.name.assign(name);
    recent.program = &found->second;
    return recent.program;
  }

 private:
  struct Recent {
    std::string name;
    const Program* program = nullptr;  // Its node stays where it is until the table goes.
  };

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
  mutable std::array<Recent, 32> recent_;
};

}  // namespace stel
