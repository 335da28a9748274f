// Real runs of the stel command that are killed, or that meet.

#include <fcntl.h>
#include <gmock/gmock.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "programa/services/record_manager.h"
#include "runner/loader.h"
#include "tests/support/child.h"
#include "tests/support/institution.h"
#include "tests/support/seed.h"
#include "tests/support/shell.h"

namespace stel {
namespace {

using Phones = std::multiset<std::string>;

constexpr unsigned kMembers = 1500;

// A root with one client campaign. This process keeps nothing of it open.
class Site {
 public:
  explicit Site(const Text<1>& mode) {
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
    for (unsigned member = 1; member <= kMembers; ++member) loader.Add(kOclia01, Client(member));
    EXPECT_EQ(loader.Commit(), Status::kOk);
  }

  std::filesystem::path root() const { return folder_ / "root"; }

  Child StartRun() const {
    return Child([this] {
      ::dup2(::open("/dev/null", O_WRONLY), STDERR_FILENO);
      return ::execl(STEL_COMMAND, "stel", "--root", root().c_str(), "run", "ENVIEMENSAJES",
                     "--company", "0001", nullptr);
    });
  }

  // Takes the output file away, as the sending side does between runs.
  void Collect() {
    for (const std::string& line : Lines(ReadFile(root() / "C/OUT.TXT"))) {
      EXPECT_EQ(line.size(), 176);
      collected_.insert(line.substr(0, 10));
    }
    std::filesystem::remove(root() / "C/OUT.TXT");
  }

  Phones Delivered() const {
    Phones phones = Dumped("ENVIOS", sizeof(EnvioRow), offsetof(EnvioRow, Cel));
    phones.insert(collected_.begin(), collected_.end());
    for (const std::string& phone : sql_.Query("SELECT rtrim(Envios_Cel) FROM Envios"))
      phones.insert(phone);
    return phones;
  }

  Phones Recorded() const {
    return Dumped("STELA07", sizeof(ContactHistoryRow), offsetof(ContactHistoryRow, Phone));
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
  Phones Dumped(const std::string& program, std::size_t length, std::size_t phone_at) const {
    const std::string dump = Stel(root(), "dump " + program).out;
    Phones phones;
    for (std::size_t at = 0; at < dump.size(); at += length + 1)
      phones.insert(dump.substr(at + phone_at, 10));
    return phones;
  }

  TempFolder folder_;
  SqliteDataSource sql_;
  Phones collected_;
};

Phones Everyone() {
  Phones phones;
  for (unsigned member = 1; member <= kMembers; ++member) phones.emplace(PhoneOf(member).view());
  return phones;
}

struct Promise {
  const char* mode;
  std::size_t most_repeated;
};

void PrintTo(const Promise& promise, std::ostream* out) { *out << promise.mode; }

class KilledRun : public testing::TestWithParam<Promise> {};

TEST_P(KilledRun, LosesNobody) {
  SCOPED_TRACE("STEL_SEED=" + std::to_string(TestSeed()));
  const Text<1> mode(GetParam().mode);
  std::mt19937 random(TestSeed());
  const Site timed(mode);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(timed.StartRun().Wait(), 0);
  std::chrono::duration<double> whole_run = std::chrono::steady_clock::now() - start;

  for (int kills = 0; kills < 10;) {
    Site site(mode);
    Child run = site.StartRun();
    std::this_thread::sleep_for(whole_run * std::uniform_real_distribution()(random));
    if (!run.Kill()) {
      whole_run *= 0.8;  // The machine was busier when the run was timed.
      continue;
    }
    ++kills;
    site.Collect();
    const Phones delivered_before = site.Delivered();
    EXPECT_TRUE(std::ranges::includes(delivered_before, site.Recorded()))
        << "a row without its message";
    // Mode "S" commits the messages and then their history rows: a kill between the two commits,
    // and only there, repeats the run's messages.
    const std::size_t between_commits =
        mode == "S" ? delivered_before.size() - site.Recorded().size() : 0;
    EXPECT_THAT(between_commits, testing::AnyOf(0, kMembers));
    // Without a transaction a row is kept before its call can log it.
    EXPECT_GE(site.LoggedHistoryInserts() + (mode == "T" ? 1 : 0), site.Recorded().size())
        << "a committed row that the log does not know";

    ASSERT_EQ(site.StartRun().Wait(), 0);
    site.Collect();
    const Phones delivered = site.Delivered();
    EXPECT_TRUE(std::ranges::includes(delivered, Everyone()));
    EXPECT_LE(delivered.size(), kMembers + GetParam().most_repeated + between_commits);
    EXPECT_TRUE(site.Recorded() == Everyone());
    EXPECT_THAT(QuerySqlite(site.root() / "stel.db", "PRAGMA integrity_check"),
                testing::ElementsAre("ok"));
  }
}

INSTANTIATE_TEST_SUITE_P(Survival, KilledRun,
                         testing::Values(Promise{"Q", 0}, Promise{"T", 1}, Promise{"S", 0}));

TEST(Survival, TwoRunsTogetherSendNobodyAMessageTwice) {
  for (const char* mode : {"Q", "S"}) {
    SCOPED_TRACE(mode);
    const Site site(Text<1>{mode});
    Child first = site.StartRun();
    Child second = site.StartRun();
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(second.Wait(), 0);
    EXPECT_TRUE(site.Delivered() == Everyone());
    EXPECT_TRUE(site.Recorded() == Everyone());
  }
}

// The kills above find a committed change that the log lacks; this shows what they rely on.
TEST(Survival, TheLogOfATransactionIsWrittenAtItsEnd) {
  Institution site("Q");
  site.AddClients(3);
  site.Add(Campaign());
  site.StoreConfig();
  const auto logged = [&] { return Lines(ReadFile(site.root / "activity.log")).size(); };
  const std::size_t before = logged();
  std::size_t before_the_end = 0;
  site.intercept = [&](std::string_view program, Arguments arguments) {
    if (program == kRecordManager &&
        RecordManagerCall(arguments).request.operation == Operation::kEnd) {
      before_the_end = logged();
    }
    return false;
  };
  site.Run();
  EXPECT_THAT(site.Reached(), testing::ElementsAre(1, 2, 3));
  EXPECT_EQ(before_the_end, before) << "held while the transaction is open";
  EXPECT_EQ(logged(), before + 6) << "three messages and their history rows";
}

TEST(Survival, AStoreDamagedWithinGetsAnErrorAndIsLeftAsItIs) {
  const Site site("Q");
  const std::filesystem::path file = site.root() / "stel.db";
  std::string store = ReadFile(file);
  std::fill(store.begin() + static_cast<std::ptrdiff_t>(store.size() / 2), store.end(), '\xA5');
  WriteFile(file, store);

  for (const char* arguments : {"dump OCLIA01", "run ENVIEMENSAJES --company 0001"}) {
    const ShellResult result = Stel(site.root(), arguments);
    EXPECT_EQ(result.status, 1) << arguments;
    EXPECT_THAT(result.err, testing::HasSubstr("the store is damaged"));
    EXPECT_TRUE(ReadFile(file) == store) << arguments;
  }
}

}  // namespace
}  // namespace stel
