// A host that keeps the libraries loaded for many runs, as the core system does.

#include <gmock/gmock.h>

#include <filesystem>

#include "tests/support/institution.h"

namespace stel {
namespace {

std::uintmax_t SizeOf(const std::filesystem::path& file) {
  std::error_code missing;
  const std::uintmax_t size = std::filesystem::file_size(file, missing);
  return missing ? 0 : size;
}

// Another program checkpoints between the runs, so that each run starts the log afresh: the
// files must then stay at what one run needs, however many runs there are.
TEST(LongHost, KeepsTheLogAndItsIndexAsSmallAsOneRunNeeds) {
  Institution site("S");
  site.Add(Campaign());
  std::uintmax_t log_at_ten = 0;
  std::uintmax_t index_at_ten = 0;
  for (unsigned run = 1; run <= 50; ++run) {
    site.Add(Client(run));
    site.Run();
    ASSERT_THAT(site.Errors(), testing::IsEmpty()) << "run " << run;
    ASSERT_THAT(QuerySqlite(site.root / "stel.db", "PRAGMA wal_checkpoint"),
                testing::ElementsAre(testing::StartsWith("0|")));
    if (run == 10) {
      log_at_ten = SizeOf(site.root / "stel.db-wal");
      index_at_ten = SizeOf(site.root / "stel.db-shm");
    }
  }
  EXPECT_THAT(site.Reached(), testing::SizeIs(50));
  constexpr std::uintmax_t kSlack = std::uintmax_t{64} * 1024;
  EXPECT_LE(SizeOf(site.root / "stel.db-wal"), log_at_ten + kSlack);
  EXPECT_LE(SizeOf(site.root / "stel.db-shm"), index_at_ten + kSlack);
}

}  // namespace
}  // namespace stel
