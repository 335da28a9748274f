// Everything that the library exports. Here addresses become typed records, and here lives all
// that programs keep from one call to the next.

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include "programa/access/access_module.h"
#include "programa/access/access_programs.h"
#include "programa/access/stelr00.h"
#include "programa/access/stelr01.h"
#include "programa/campaigns/generator.h"
#include "programa/services/library_programs.h"
#include "programa/services/services.h"
#include "programa/stel.h"

namespace stel {
namespace {

constexpr int kCallFailed = -1;

const Services* attached = nullptr;

// A host may release the programs while the process exits, after static objects are destroyed.
static_assert(std::is_trivially_destructible_v<AccessModule> &&
              std::is_trivially_destructible_v<Generator>);

// Puts a line on the host's console. A console that throws loses the line, and nothing more.
void Tell(std::string_view line) noexcept {
  try {
    attached->host.WriteConsole(line);
  } catch (...) {
    // The call that failed is ending anyway, and nobody else is left to be told.
    return;
  }
}

// Runs a program's body and gives its return code; nothing if it could not run to its end. No
// exception of any type gets out: the caller may be written in any language, and the host's own
// services may throw whatever they like.
template <typename Body>
std::optional<int> Enter(void* common, Body body) noexcept {
  if (attached == nullptr) return std::nullopt;
  try {
    return body(*attached, RecordAt<CommonArea>(common));
  } catch (const std::exception& error) {
    Tell(error.what());
  } catch (...) {
    Tell("A call of the library ended on an exception of unknown type.");
  }
  return std::nullopt;
}

// The least length of each parameter of a program, in order.
template <std::size_t kCount>
using AreaSizes = std::array<std::size_t, kCount>;

constexpr std::size_t kCommonSize = sizeof(CommonArea);

template <const AccessSettings& kSettings>
struct AccessProgram {
  static_assert(kSettings.IsConsistent());
  static constexpr ProgramShape kShape = kSettings.shape();
  static_assert(kShape.areas.size() == kSettings.key_buffers);

  static constexpr AreaSizes<kShape.parameter_count()> kSizes = [] {
    AreaSizes<kShape.parameter_count()> sizes{kCommonSize, sizeof(OperationCode),
                                              kShape.record_length};
    std::ranges::copy(kShape.areas, sizes.begin() + 3);
    const std::size_t tail = 3 + kShape.areas.size();
    sizes[tail] = sizeof(ReturnStatus);
    sizes[tail + 1] = sizeof(KeyNumber);
    sizes[tail + 2] = sizeof(OpenMode);
    return sizes;
  }();

  static AccessModule& Module() {
    static AccessModule module(kSettings);
    return module;
  }

  static void Release() noexcept { Module().Release(); }

  static int Call(void* common, void* operation, void* record,
                  const std::array<void*, kSettings.key_buffers>& keys, void* status,
                  void* key_number, void* open_mode) {
    const CallFields fields{RecordAt<OperationCode>(operation), RecordAt<ReturnStatus>(status),
                            RecordAt<KeyNumber>(key_number), RecordAt<OpenMode>(open_mode)};
    std::array<Bytes, kSettings.key_buffers> key_buffers;
    for (std::size_t i = 0; i != keys.size(); ++i) {
      key_buffers[i] = {static_cast<char*>(keys[i]), kShape.areas[i]};
    }
    const Bytes buffer(static_cast<char*>(record), kShape.record_length);

    const std::optional<int> code = Enter(common, [&](const Services& services, CommonArea& area) {
      return Module().Call({services.host, area, fields, buffer, key_buffers});
    });
    // Callers read the status and not the return code, and an old status may say success.
    if (!code) fields.status = CodeOf(Status::kIoError);
    return code.value_or(kCallFailed);
  }
};

template <const GeneratorProfile& kProfile>
struct GeneratorProgram {
  static Generator& Engine() {
    static Generator generator(kProfile);
    return generator;
  }

  static void Release() noexcept { Engine().Release(); }

  static int Call(void* common, const TargetPhones& target_phones = {}) {
    const std::optional<int> result =
        Enter(common, [&](const Services& services, CommonArea& area) {
          return Engine().SmsMainLine(services, area, target_phones);
        });
    return result.value_or(kCallFailed);
  }
};

// The I-th area of a call to an entry point, as its declared parameter's type.
template <const auto& kCall, std::size_t I>
auto& Area(void* area) {
  return std::remove_cvref_t<decltype(kCall)>::template Area<I>(area);
}

}  // namespace
}  // namespace stel

#define STEL_KEY_PARAMETERS_0
#define STEL_KEY_PARAMETERS_1 void *key1,
#define STEL_KEY_PARAMETERS_3 void *key1, void *key2, void *key3,
#define STEL_KEY_PARAMETERS_4 void *key1, void *key2, void *key3, void *key4,
#define STEL_KEY_ARGUMENTS_0
#define STEL_KEY_ARGUMENTS_1 key1
#define STEL_KEY_ARGUMENTS_3 key1, key2, key3
#define STEL_KEY_ARGUMENTS_4 key1, key2, key3, key4

// Each is declared in stel.h with C linkage, or this does not compile.
#define STEL_DEFINE_ACCESS_PROGRAM(NAME, settings, keys)                                         \
  static_assert(stel::settings.name() == #NAME && stel::settings.key_buffers == keys);           \
  static_assert(std::is_same_v<decltype(NAME), StelAccess##keys>);                               \
  int NAME(void* common, void* operation, void* record, STEL_KEY_PARAMETERS_##keys void* status, \
           void* key_number, void* open_mode) {                                                  \
    return stel::AccessProgram<stel::settings>::Call(                                            \
        common, operation, record, {STEL_KEY_ARGUMENTS_##keys}, status, key_number, open_mode);  \
  }

STEL_ACCESS_PROGRAMS(STEL_DEFINE_ACCESS_PROGRAM)

// The entry points take their areas as the types of their declared parameter lists; each
// reference below binds only to its exact type, so a declaration that changes does not compile
// here until the entry point changes with it.
int STELR00(void* common, void* module_name, void* program_name, void* path, void* record_length,
            void* page_size, void* result) {
  using namespace stel;
  ServiceResult& answer = Area<kFileCreator, 6>(result);
  const std::optional<int> code = Enter(common, [&](const Services& services, CommonArea& area) {
    return CreateKeyedFile(services.host, area,
                           {Area<kFileCreator, 1>(module_name), Area<kFileCreator, 2>(program_name),
                            Area<kFileCreator, 3>(path), Area<kFileCreator, 4>(record_length),
                            Area<kFileCreator, 5>(page_size), answer});
  });
  if (!code) answer = kServiceRefused;
  return code.value_or(kCallFailed);
}

int STELR01(void* common, void* code, void* text) {
  using namespace stel;
  Text<10>& looked_up = Area<kCodeLookup, 1>(code);
  Text<280>& found = Area<kCodeLookup, 2>(text);
  const std::optional<int> result = Enter(common, [&](const Services& services, CommonArea& area) {
    return LookUpCode(services.host, area, looked_up, found);
  });
  return result.value_or(kCallFailed);
}

int ENVIEMENSAJES(void* common, void* phone1, void* phone2, void* phone3) {
  using namespace stel;
  PhoneNumber& first = Area<kDeliveryRun, 1>(phone1);
  PhoneNumber& second = Area<kDeliveryRun, 2>(phone2);
  PhoneNumber& third = Area<kDeliveryRun, 3>(phone3);
  return GeneratorProgram<kDeliveryGenerator>::Call(common, {first, second, third});
}

int ENVIAMENSAJES(void* common) {
  return stel::GeneratorProgram<stel::kLoanGenerator>::Call(common);
}

int VORAVORURARIRE(void* common, void* /*unused*/) {
  return stel::GeneratorProgram<stel::kLoanAndSavingsGenerator>::Call(common);
}

namespace stel {
namespace {

struct Export {
  LibraryProgram program;
  void (*release)() noexcept;  // Null for a program that keeps nothing.
};

template <typename... Pointers>
constexpr std::size_t ParameterCount(int (* /*entry*/)(Pointers...)) {
  return sizeof...(Pointers);
}

// A host that knows the programs only by their number of parameters may still pass fewer areas,
// or shorter ones. The program would read and write past them, so it is not run at all.
template <auto kEntry, const auto& kSizes>
int CallWith(Arguments arguments) {
  static_assert(kSizes.size() == ParameterCount(kEntry));
  if (arguments.size() < kSizes.size()) return kCallFailed;
  for (std::size_t i = 0; i != kSizes.size(); ++i) {
    if (arguments[i].size() < kSizes[i]) return kCallFailed;
  }
  return [&]<std::size_t... I>(std::index_sequence<I...>) { return kEntry(arguments[I].data()...); }
  (std::make_index_sequence<kSizes.size()>());
}

template <auto kEntry, const auto& kSizes>
constexpr Export Describe(std::string_view name, void (*release)() noexcept = nullptr,
                          const ProgramShape* access = nullptr) {
  return {{name, ParameterCount(kEntry), CallWith<kEntry, kSizes>, access}, release};
}

// A program that is called by its declared parameter list, each as long as its type.
template <auto kEntry, const auto& kCall>
constexpr Export DescribeCall(void (*release)() noexcept = nullptr) {
  return Describe<kEntry, std::remove_cvref_t<decltype(kCall)>::kLengths>(kCall.name(), release);
}

#define STEL_DESCRIBE_ACCESS_PROGRAM(NAME, settings, keys)                                 \
  Describe<NAME, AccessProgram<settings>::kSizes>(#NAME, AccessProgram<settings>::Release, \
                                                  &AccessProgram<settings>::kShape),

constexpr Export kExports[] = {
    DescribeCall<ENVIEMENSAJES, kDeliveryRun>(GeneratorProgram<kDeliveryGenerator>::Release),
    DescribeCall<ENVIAMENSAJES, kLoanRun>(GeneratorProgram<kLoanGenerator>::Release),
    DescribeCall<VORAVORURARIRE, kLoanAndSavingsRun>(
        GeneratorProgram<kLoanAndSavingsGenerator>::Release),
    DescribeCall<STELR00, kFileCreator>(),
    DescribeCall<STELR01, kCodeLookup>(),
    STEL_ACCESS_PROGRAMS(STEL_DESCRIBE_ACCESS_PROGRAM)};

}  // namespace
}  // namespace stel

void stel_attach(const stel::Services* services) {
  for (const stel::Export& entry : stel::kExports) {
    if (entry.release != nullptr) entry.release();
  }
  stel::attached = services;
}

const stel::LibraryProgram* stel_program(std::size_t index) {
  return index < std::size(stel::kExports) ? &stel::kExports[index].program : nullptr;
}

void stel_release(const char* program) {
  if (program == nullptr) return;
  const std::string_view name = stel::TrimRight(program);
  for (const stel::Export& entry : stel::kExports) {
    if (entry.release != nullptr && stel::EqualIgnoringCase(entry.program.name, name)) {
      entry.release();
    }
  }
}
