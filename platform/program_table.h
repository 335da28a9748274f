#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

  // How many calls the host has passed to it.
  mutable std::uint64_t calls = 0;
};

// For a program of any declared parameter list that has nothing to do here.
inline constexpr auto kDoNothing = [](Host& /*host*/, auto&... /*parameters*/) { return 0; };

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
    // looked for where its text lies, and taken only if the text is the same, byte for byte. The
    // places are spread by a multiplicative hash and a few neighbours are tried, because the
    // constants lie close together and would otherwise keep taking each other's place.
    const auto address = reinterpret_cast<std::uintptr_t>(name.data());
    const std::size_t home = (address * kSpread) >> (64 - kRecentBits);
    Recent* free = nullptr;
    for (std::size_t probe = 0; probe < kProbes; ++probe) {
      Recent& recent = recent_[(home + probe) % recent_.size()];
      if (recent.program == nullptr) {
        free = &recent;
        break;
      }
      if (recent.data == name.data() && recent.name == name) return recent.program;
    }
    const auto found = programs_.find(TrimRight(name));
    if (found == programs_.end()) return nullptr;
    Recent& recent = free != nullptr ? *free : recent_[home];
    recent.data = name.data();
    recent.name.assign(name);
    recent.program = &found->second;
    return recent.program;
  }

 private:
  static constexpr std::uint64_t kSpread = 0x9E3779B97F4A7C15;
  static constexpr unsigned kRecentBits = 6;
  static constexpr std::size_t kProbes = 4;

  struct Recent {
    const char* data = nullptr;  // Where the name's text lay when it was found.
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
  mutable std::array<Recent, std::size_t{1} << kRecentBits> recent_;
};

}  // namespace stel
