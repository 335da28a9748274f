#pragma once

#include <fcntl.h>

#include <memory>
#include <set>
#include <string>

#include "runner/loader.h"
#include "tests/support/child.h"
#include "tests/support/institution.h"
#include "tests/support/shell.h"

namespace stel {

using Phones = std::multiset<std::string>;

// For a child that runs the command: loads that library into it before the C library, with that
// setting. Under AddressSanitizer too, which would want to come first.
inline std::function<void()> Preloading(const char* library, const std::string& name,
                                        const std::string& value) {
  return [=] {
    const char* asan = std::getenv("ASAN_OPTIONS");
    ::setenv("ASAN_OPTIONS",
             (std::string(asan == nullptr ? "" : asan) + ":verify_asan_link_order=0").c_str(), 1);
    ::setenv("LD_PRELOAD", library, 1);
    ::setenv(name.c_str(), value.c_str(), 1);
  };
}

// A root with one client campaign for the real command, and its sending side. This process keeps
// nothing of it open.
class CommandSite {
 public:
  CommandSite(const Text<1>& mode, unsigned members) : members_(members) {
    SmsConfig config;
    config.Company = "0001";
    config.DeliveryMode = mode;
    config.DataSource = Text<42>(mode == "S" ? sql_.name : R"(C:\OUT.TXT)");
    Platform platform(root());
    const auto common = std::make_unique<CommonArea>();
    ProgramCaller programs(platform.host(), *common);
    Loader loader(programs);
    loader.Add(kConfigs, config);
    loader.Add(std::get<0>(kSharedFiles.campaigns), Campaign());
    for (unsigned member = 1; member <= members; ++member) loader.Add(kOclia01, Client(member));
    EXPECT_EQ(loader.Commit(), Status::kOk);
  }

  std::filesystem::path root() const { return folder_ / "root"; }

  // A run of the delivery generator in the root given, this site's by default, with its errors
  // thrown away. `before` runs in the child first.
  Child StartRun(const std::function<void()>& before = {}) const {
    return StartRunIn(root(), before);
  }
  Child StartRunIn(const std::filesystem::path& in,
                   const std::function<void()>& before = {}) const {
    return Child([=] {
      ::dup2(::open("/dev/null", O_WRONLY), STDERR_FILENO);
      if (before) before();
      return ::execl(STEL_COMMAND, "stel", "--root", in.c_str(), "run", "ENVIEMENSAJES",
                     "--company", "0001", nullptr);
    });
  }

  // The sending side has taken every row of the table away.
  void EmptyTable() const { sql_.Query("DELETE FROM Envios"); }

  // Takes the output file away, as the sending side does between runs.
  void Collect() {
    for (const std::string& line : Lines(ReadFile(root() / "C/OUT.TXT"))) {
      EXPECT_EQ(line.size(), 176);
      collected_.insert(line.substr(0, 10));
    }
    std::filesystem::remove(root() / "C/OUT.TXT");
  }

  Phones Delivered() const { return Delivered(root()); }
  Phones Delivered(const std::filesystem::path& in) const {
    Phones phones = Dumped(in, "ENVIOS", sizeof(EnvioRow), offsetof(EnvioRow, Cel));
    phones.insert(collected_.begin(), collected_.end());
    for (const std::string& phone : sql_.Query("SELECT rtrim(Envios_Cel) FROM Envios"))
      phones.insert(phone);
    return phones;
  }

  Phones Recorded() const { return Recorded(root()); }
  Phones Recorded(const std::filesystem::path& in) const {
    return Dumped(in, "STELA07", sizeof(ContactHistoryRow), offsetof(ContactHistoryRow, Phone));
  }

  Phones Everyone() const {
    Phones phones;
    for (unsigned member = 1; member <= members_; ++member) phones.emplace(PhoneOf(member).view());
    return phones;
  }

  // The inserts into the history that the activity log knows of.
  std::size_t LoggedHistoryInserts() const {
    std::size_t inserts = 0;
    for (std::string& line : Lines(ReadFile(root() / "activity.log"))) {
      if (line.size() != sizeof(ActivityLogRecord)) continue;  // What a killed write left.
      const auto& record = RecordAt<ActivityLogRecord>(Bytes(line));
      if (record.ProgramId.trimmed() == "Stela07") inserts += record.Inserts.value().value_or(0);
    }
    return inserts;
  }

 private:
  static Phones Dumped(const std::filesystem::path& in, const std::string& program,
                       std::size_t length, std::size_t phone_at) {
    const std::string dump = Stel(in, "dump " + program).out;
    Phones phones;
    for (std::size_t at = 0; at < dump.size(); at += length + 1)
      phones.insert(dump.substr(at + phone_at, 10));
    return phones;
  }

  unsigned members_;
  TempFolder folder_;
  SqliteDataSource sql_;
  Phones collected_;
};

}  // namespace stel
