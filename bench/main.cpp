// Sets the library beside bare SQLite doing the same reads and writes, and prints the ratios.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/bare_sqlite.h"
#include "bench/bare_work.h"
#include "bench/population.h"
#include "platform/store/store_settings.h"
#include "programa/access/files/stela07.h"
#include "programa/access/files/stela09.h"
#include "programa/access/files/stela23.h"
#include "programa/stel.h"
#include "runner/commands.h"
#include "runner/loader.h"
#include "tests/support/sql_database.h"
#include "tests/support/temp_folder.h"

namespace stel {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kMembers = 100'000;
constexpr std::uint32_t kManyMembers = 1'000'000;
// Even, so that each side of a campaign goes first as often as the other.
constexpr int kRounds = 4;
// A campaign in mode "T" waits on the disk for most of its time, and the disk's speed moves from
// round to round by more than the library's own cost; its median takes more rounds to settle.
constexpr int kDiskRounds = 8;

using Population = std::function<void(const RecordSink&)>;

void Require(bool condition, const std::string& what) {
  if (!condition) throw std::runtime_error(what + " went wrong");
}

template <typename Work>
double Seconds(Work work) {
  ::sync();  // So that the set-up's writes are not charged to the work.
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs `work` in a process of its own, as a campaign runs, so that what one side leaves in the
// heap or in SQLite's state is not the other's to meet.
template <typename Work>
void InOwnProcess(const std::string& what, Work work) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  Require(child >= 0, what);
  if (child == 0) {
    int code = EXIT_SUCCESS;
    try {
      work();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s\n", error.what());
      code = EXIT_FAILURE;
    }
    std::fflush(nullptr);
    ::_exit(code);
  }
  int status = 0;
  Require(::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
              WEXITSTATUS(status) == EXIT_SUCCESS,
          what);
}

void FillLibrary(const fs::path& root, const Population& population) {
  Caller caller(root);
  Loader loader(caller.programs());
  population([&](const ProgramShape& file, Bytes record) { loader.Insert(file, record); });
  Require(loader.Commit() == Status::kOk, "filling the store");
}

void FillBare(const fs::path& folder, const Population& population) {
  BareDatabase database(folder);
  database.Execute("BEGIN");
  population([&](const ProgramShape& file, Bytes record) {
    database.Table(file.name).Insert(ViewOf(record));
  });
  database.Execute("COMMIT");
}

void WriteConfig(const RecordSink& sink, const Text<1>& mode,
                 const Text<42>& data_source = R"(C:\OUT.TXT)") {
  SmsConfig config;
  config.Company = kCompany;
  config.DeliveryMode = mode;
  config.DataSource = data_source;
  sink(AsCalled<SmsConfig, kStela09>(), BytesOf(config));
}

void RequireHistory(const fs::path& root, std::string_view file, std::uint32_t rows) {
  Caller caller(root);
  ContactHistoryRow row;
  Operation get = Operation::kGetFirst;
  for (; caller.programs().Issue(*FindDataFile(file), get, BytesOf(row), {}).found(); --rows)
    get = Operation::kGetNext;
  Require(rows == 0, "the count of history rows");
}

// Microseconds for one get, member or loan. The two sides take turns, and the median counts.
struct Comparison {
  std::vector<double> library;
  std::vector<double> bare;
  // Of each round. The two sides of a round run one after the other, so its ratio is the one
  // least moved by how busy the machine is, which changes from round to round.
  std::vector<double> ratios;
};

double Median(std::vector<double> values) {
  std::ranges::sort(values);
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct AtScale {
  double microseconds;
  double peak_megabytes;
};

std::map<std::string, Comparison> comparisons;
std::map<std::string, AtScale> at_scale;
std::map<std::string, std::vector<AtScale>> by_command;  // At 100,000, one for each round.

void Note(benchmark::State& state, const std::string& work, std::uint32_t count, double library,
          double bare) {
  Comparison& comparison = comparisons[work];
  comparison.library.push_back(library * 1e6 / count);
  comparison.bare.push_back(bare * 1e6 / count);
  comparison.ratios.push_back(library / bare);
  state.SetIterationTime(library);
  state.counters["library_us"] = Median(comparison.library);
  state.counters["bare_us"] = Median(comparison.bare);
}

void GetEqual(benchmark::State& state) {
  static constexpr auto kDirectory = AsCalled<PhoneDirectoryEntry, kStela23>();
  constexpr std::uint32_t kGets = 500'000;
  std::vector<PhoneDirectoryEntry> entries;
  for (std::uint32_t n = 1; n <= kMembers; ++n)
    entries.push_back({kCompany, Member(n).Phone1, "SOCIO", {}});
  const Population population = [&](const RecordSink& sink) {
    for (PhoneDirectoryEntry& entry : entries) sink(kDirectory, BytesOf(entry));
  };
  const TempFolder folder;
  FillLibrary(folder / "root", population);
  FillBare(folder.path(), population);

  Caller caller(folder / "root");
  BareDatabase database(folder.path());
  BareTable& table = database.Table(kDirectory.name);
  const auto time_gets = [&](auto get) {
    return Seconds([&] {
      for (std::uint64_t i = 0; i < kGets; ++i) {
        PhoneDirectoryEntry entry = entries[i * 7919 % kMembers];
        if (!get(entry)) throw std::runtime_error("a get found nothing");
      }
    });
  };
  while (state.KeepRunning()) {
    const double library = time_gets([&](PhoneDirectoryEntry& entry) {
      OwnCallFields fields{"00005", {}, "0000", kReadOnlyMode};
      STELA23(&caller.common(), &fields.operation, &entry, &fields.status, &fields.key_number,
              &fields.open_mode);
      return fields.status.zero();
    });
    const double bare = time_gets([&](PhoneDirectoryEntry& entry) {
      return table.GetEqual(Join(entry.Company, entry.Phone).view(), BytesOf(entry));
    });
    Note(state, "get equal, read-only", kGets, library, bare);
  }
}

struct Job {
  const char* work;
  const char* generator;
  const char* history;
  Text<1> mode;
  bool with_loans;
  std::uint32_t (*bare)(const fs::path& folder);
};

// Each round starts from a copy, and each side pays for starting its process and for opening and
// closing its database. The side that goes first changes from round to round, so that neither
// always meets the disk as the copy and the other side left it.
void Campaign(benchmark::State& state, const Job& job) {
  const Population population = [&](const RecordSink& sink) {
    WriteTables(sink);
    WriteConfig(sink, job.mode);
    WriteMembers(sink, kMembers);
    if (job.with_loans) WriteLoans(sink, kMembers);
  };
  const TempFolder prepared;
  FillLibrary(prepared / "root", population);
  FillBare(prepared.path(), population);

  for (bool library_first = true; state.KeepRunning(); library_first = !library_first) {
    const TempFolder folder;
    fs::copy(prepared.path(), folder.path(), fs::copy_options::recursive);
    const auto run_library = [&] {
      return Seconds([&] {
        InOwnProcess(job.work, [&] {
          Caller caller(folder / "root");
          caller.common().CompanyCode = kCompany;
          caller.common().ProcessDate = kProcessDate;
          Require(RunGenerator(caller, *FindGenerator(job.generator), {}), job.work);
        });
      });
    };
    const auto run_bare = [&] {
      return Seconds([&] {
        InOwnProcess(job.work, [&] { Require(job.bare(folder.path()) == kMembers, job.work); });
      });
    };
    double library = 0;
    double bare = 0;
    if (library_first) {
      library = run_library();
      bare = run_bare();
    } else {
      bare = run_bare();
      library = run_library();
    }
    RequireHistory(folder / "root", job.history, kMembers);
    Note(state, job.work, kMembers, library, bare);
  }
}

// Runs the real command under GNU time, with `feed` writing its standard input, and gives the
// time for each of `count` records.
AtScale Measure(
    const std::string& work, const fs::path& root, const std::string& arguments,
    std::uint32_t count, const std::function<void(std::FILE*)>& feed = [](std::FILE*) {}) {
  const TempFolder folder;
  const std::string command = "env time -f %M -o " + (folder / "peak").string() +
                              " " STEL_COMMAND " --root " + root.string() + " " + arguments;
  const double seconds = Seconds([&] {
    std::FILE* input = ::popen(command.c_str(), "w");
    Require(input != nullptr, work);
    feed(input);
    Require(::pclose(input) == 0, work);
  });
  return {seconds * 1e6 / count, std::stod(ReadFile(folder / "peak")) / 1024};
}

void Million(benchmark::State& state, const Job& job) {
  while (state.KeepRunning()) {
    const TempFolder root;
    at_scale["stel load"] = Measure("stel load", root.path(), "load OCLIA01 /dev/stdin",
                                    kManyMembers, [](std::FILE* input) {
                                      WriteMembers(
                                          [&](const ProgramShape&, Bytes record) {
                                            std::fwrite(record.data(), 1, record.size(), input);
                                            std::fputc('\n', input);
                                          },
                                          kManyMembers);
                                    });
    FillLibrary(root.path(), [&](const RecordSink& sink) {
      WriteTables(sink);
      WriteConfig(sink, job.mode);
    });
    const AtScale run =
        Measure(job.work, root.path(), "run ENVIEMENSAJES --company 0001", kManyMembers);
    at_scale[job.work] = run;
    state.SetIterationTime(run.microseconds * kManyMembers / 1e6);
    RequireHistory(root.path(), job.history, kManyMembers);
  }
}

// Mode "S", through the SQLite ODBC driver, beside mode "Q": the real command at 100,000
// members, time and peak memory.
void SqlBesideQueue(benchmark::State& state, const Job& queue, const Job& sql_job) {
  const SqliteDataSource sql;  // The command finds it through the environment.
  while (state.KeepRunning()) {
    double seconds = 0;
    for (const Job* job : {&queue, &sql_job}) {
      const TempFolder root;
      FillLibrary(root.path(), [&](const RecordSink& sink) {
        WriteTables(sink);
        WriteConfig(sink, job->mode, Text<42>(sql.name));
        WriteMembers(sink, kMembers);
      });
      Require(sql.Query("DELETE FROM Envios").empty(), "emptying the table");
      const AtScale run =
          Measure(job->work, root.path(), "run ENVIEMENSAJES --company 0001", kMembers);
      by_command[job->work].push_back(run);
      seconds += run.microseconds * kMembers / 1e6;
      RequireHistory(root.path(), job->history, kMembers);
    }
    Require(sql.Query("SELECT count(*) FROM Envios") == std::vector<std::string>{"100000"},
            "the count of SQL rows");
    state.SetIterationTime(seconds);
  }
}

void PrintSummary() {
  std::printf("\nBoth sides: SQLite %s, the default page size, PRAGMA journal_mode = WAL;\n%s\n",
              sqlite3_libversion(), kConnectionSettings);
  std::printf("\nMedians of the rounds; the ratio is the median of the rounds' own ratios.\n");
  std::printf("%-34s %10s %10s %7s %7s\n", "at 100,000, each", "library", "bare", "ratio",
              "rounds");
  for (const auto& [work, comparison] : comparisons) {
    std::printf("%-34s %7.1f us %7.1f us %7.2f %7zu\n", work.c_str(), Median(comparison.library),
                Median(comparison.bare), Median(comparison.ratios), comparison.ratios.size());
  }
  std::printf("\n%-34s %10s %10s %7s\n", "at 1,000,000, each", "library", "peak", "growth");
  for (const auto& [work, result] : at_scale) {
    std::printf("%-34s %7.1f us %7.1f MB", work.c_str(), result.microseconds,
                result.peak_megabytes);
    if (comparisons.contains(work))
      std::printf(" %7.2f", result.microseconds / Median(comparisons[work].library));
    std::printf("\n");
  }
  if (by_command.empty()) return;
  const auto median = [](const std::vector<AtScale>& rounds, double AtScale::*value) {
    std::vector<double> values(rounds.size());
    std::ranges::transform(rounds, values.begin(),
                           [&](const AtScale& round) { return round.*value; });
    return Median(values);
  };
  std::printf("\n%-34s %10s %10s %7s %7s\n", "stel run at 100,000, each", "time", "peak", "time",
              "peak");
  const std::vector<AtScale>& base = by_command.begin()->second;
  for (const auto& [work, rounds] : by_command) {
    const double time = median(rounds, &AtScale::microseconds);
    const double peak = median(rounds, &AtScale::peak_megabytes);
    std::printf("%-34s %7.1f us %7.1f MB %6.2fx %6.2fx\n", work.c_str(), time, peak,
                time / median(base, &AtScale::microseconds),
                peak / median(base, &AtScale::peak_megabytes));
  }
}

constexpr Job kQueue{"client campaign, mode Q", "ENVIEMENSAJES", "STELA07", "Q", false,
                     BareQueueCampaign};
constexpr Job kText{"client campaign, mode T", "ENVIEMENSAJES", "STELA07", "T", false,
                    BareTextCampaign};
constexpr Job kSql{"client campaign, mode S", "ENVIEMENSAJES", "STELA07", "S", false, nullptr};
constexpr Job kLoans{"loan pass", "ENVIAMENSAJES", "STELA26", " ", true, BareLoanPass};

BENCHMARK(GetEqual)->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Campaign, Queue, kQueue)
    ->Iterations(kRounds)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Campaign, Text, kText)
    ->Iterations(kDiskRounds)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Campaign, Loans, kLoans)
    ->Iterations(kRounds)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(SqlBesideQueue, Sql, kQueue, kSql)
    ->Iterations(kRounds)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Million, Queue, kQueue)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Million, Text, kText)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace stel

int main(int argc, char** argv) {
  // A word that is not a flag names the benchmarks to run.
  std::vector<char*> arguments(argv, argv + argc);
  std::vector<std::string> filters;
  filters.reserve(arguments.size());  // So that the words stay where they are.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i][0] != '-') {
      arguments[i] = filters.emplace_back("--benchmark_filter=" + std::string(arguments[i])).data();
    }
  }
  argc = static_cast<int>(arguments.size());
  argv = arguments.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  try {
    benchmark::RunSpecifiedBenchmarks();
    stel::PrintSummary();
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "stel_bench: %s\n", error.what());
    return 1;
  }
}
