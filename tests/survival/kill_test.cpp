// Real runs of the stel command that are killed, or that meet.

#include <gmock/gmock.h>

#include <chrono>
#include <random>
#include <thread>

#include "programa/services/record_manager.h"
#include "tests/support/command_site.h"
#include "tests/support/seed.h"

namespace stel {
namespace {

constexpr unsigned kMembers = 1500;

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
  const CommandSite timed(mode, kMembers);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(timed.StartRun().Wait(), 0);
  std::chrono::duration<double> whole_run = std::chrono::steady_clock::now() - start;

  for (int kills = 0; kills < 10;) {
    CommandSite site(mode, kMembers);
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
    EXPECT_TRUE(std::ranges::includes(delivered, site.Everyone()));
    EXPECT_LE(delivered.size(), kMembers + GetParam().most_repeated + between_commits);
    EXPECT_TRUE(site.Recorded() == site.Everyone());
    EXPECT_THAT(QuerySqlite(site.root() / "stel.db", "PRAGMA integrity_check"),
                testing::ElementsAre("ok"));
  }
}

INSTANTIATE_TEST_SUITE_P(Survival, KilledRun,
                         testing::Values(Promise{"Q", 0}, Promise{"T", 1}, Promise{"S", 0}));

// The writes of one run of mode "S", each of which a kill may come before. Only a kill inside the
// store's commit, which follows the SQL commit, may repeat the run's messages.
TEST(Survival, AKillAtAWriteOfModeSRarelyRepeatsAnybody) {
  constexpr unsigned kFew = 300;
  constexpr long kKills = 40;
  // The command, with the library that counts its writes, and this setting of it.
  const auto counted = [](const std::string& name, const std::string& value) {
    return Preloading(KILL_AT_WRITE, name, value);
  };
  long writes = 0;
  {
    const CommandSite site("S", kFew);
    const TempFolder folder;
    ASSERT_EQ(site.StartRun(counted("STEL_WRITE_COUNT", folder / "count")).Wait(), 0);
    writes = std::stol(ReadFile(folder / "count"));
  }

  int killed = 0;
  int repeating = 0;
  for (long kill = 0; kill < kKills; ++kill) {
    const long at = 1 + kill * writes / kKills;
    SCOPED_TRACE("killed at write " + std::to_string(at) + " of " + std::to_string(writes));
    const CommandSite site("S", kFew);
    if (site.StartRun(counted("STEL_KILL_AT_WRITE", std::to_string(at))).Wait() == -1) ++killed;
    const Phones delivered_before = site.Delivered();
    const Phones recorded_before = site.Recorded();
    EXPECT_TRUE(std::ranges::includes(delivered_before, recorded_before))
        << "a row without its message";

    ASSERT_EQ(site.StartRun().Wait(), 0);
    const Phones delivered = site.Delivered();
    EXPECT_TRUE(std::ranges::includes(delivered, site.Everyone())) << "somebody was lost";
    EXPECT_TRUE(site.Recorded() == site.Everyone());
    if (delivered.size() == kFew) continue;
    ++repeating;
    EXPECT_EQ(delivered_before.size(), kFew)
        << "a repeat that a kill in the store's commit explains";
    EXPECT_EQ(recorded_before.size(), 0);
  }
  EXPECT_GE(killed, kKills - 2) << "the kills missed the run";
  EXPECT_LE(repeating * 20, kKills) << repeating << " of " << kKills << " kills repeated the run";
}

TEST(Survival, TwoRunsTogetherSendNobodyAMessageTwice) {
  for (const char* mode : {"Q", "S"}) {
    SCOPED_TRACE(mode);
    const CommandSite site(Text<1>{mode}, kMembers);
    Child first = site.StartRun();
    Child second = site.StartRun();
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(second.Wait(), 0);
    EXPECT_TRUE(site.Delivered() == site.Everyone());
    EXPECT_TRUE(site.Recorded() == site.Everyone());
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
  const CommandSite site("Q", kMembers);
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
