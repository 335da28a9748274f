// Garbage in every record and parameter. The sanitizers and the time limit are the judges.

#include <gmock/gmock.h>

#include <random>

#include "tests/support/institution.h"
#include "tests/support/seed.h"

namespace stel {
namespace {

// Both tests draw all their choices from the one generator here, so a seed replays a test only
// while the order of the draws stays the same.
class RandomBytes : public testing::Test {
 protected:
  // Half of the bytes are those that rules look for, so that garbage gets past the first test.
  char Byte() {
    constexpr std::string_view kTelling = "0123459 SN,.\\/:\n\"C";
    return OneIn(2) ? kTelling[random() % kTelling.size()] : static_cast<char>(random());
  }

  // True once in n draws on average. OneIn(1) is true at each draw, and n must not be 0, which
  // would divide by zero.
  bool OneIn(unsigned n) { return random() % n == 0; }

  // Writes through the view into the caller's own storage. With one_in 1 no byte is passed over,
  // though a drawn byte may equal the old one.
  void Spoil(Bytes bytes, unsigned one_in) {
    for (char& byte : bytes) {
      if (OneIn(one_in)) byte = Byte();
    }
  }

  template <typename Record>
  Record Spoiled(Record record) {
    // One record in ten has about half of its bytes redrawn; the others lose about one in a
    // hundred, so that much of them still reads as valid.
    Spoil(BytesOf(record), OneIn(10) ? 2 : 100);
    return record;
  }

  // Seven pieces on average, and none at all one time in eight. The piece that climbs a folder is
  // listed twice, so it comes up twice as often.
  std::string Path() {
    constexpr const char* kPieces[] = {"..", "..", "\\", "/", "C:", " ", "karu", "list", "."};
    std::string path;
    while (!OneIn(8)) path += kPieces[random() % std::size(kPieces)];
    return path;
  }

  // Looks only at the folder that holds the root, where a garbage path that climbs out of the root
  // by one step would leave its file.
  static void ExpectNothingBesideTheRoot(const Installation& site) {
    for (const auto& entry : std::filesystem::directory_iterator(site.folder.path())) {
      EXPECT_EQ(entry.path(), site.root);
    }
  }

  // A member, so that it lasts as long as the test and a failure anywhere in it shows the seed.
  testing::ScopedTrace trace{__FILE__, __LINE__, "STEL_SEED=" + std::to_string(TestSeed())};
  std::mt19937 random{TestSeed()};
};

TEST_F(RandomBytes, InTheRecordsOfARun) {
  std::size_t reached = 0;
  for (int round = 0; round < 80; ++round) {
    // Round 5 takes the letters from T on; over 80 rounds each letter comes first 20 times.
    Institution site(Text<1>(std::string_view("XTQS").substr(round % 4)));
    // Garbage may repeat a key, and then the record is simply left out.
    const auto add = [&](const auto& file, auto record) {
      static_cast<void>(site.programs.Insert(file, record));
    };
    if (round % 4 < 2 && OneIn(3)) site.config.DataSource = Text<42>("C:" + Path());
    std::string list(2000, '\n');
    Spoil(list, 2);
    site.WriteExternal("list", list);
    site.WriteExternal("Stela17.Dat", OneIn(4) ? list : "");
    site.AdmitSavingsStates("V A R ");

    for (unsigned n = 1; n <= 12; ++n) {
      SmsCampaign campaign = Campaign(n == 1 ? "HELLO" : Text<40>(Digits<2>(n)),
                                      "N40A40O15L10C13I13V13S30A40N40A40N40");
      if (OneIn(2)) campaign.PercentMax = "9999";
      if (OneIn(4)) campaign.InstDaysAfterMax = campaign.AgeMax = "9999";
      if (OneIn(3)) campaign.ClientListFile = Text<25>(OneIn(2) ? "list" : Path());
      if (!OneIn(3)) campaign.MonthDays.fill("1,15,");
      // Spoiled only after the valid values are set, and before both inserts, so that the file and
      // its work copy get the same garbage.
      campaign = Spoiled(campaign);
      add(std::get<0>(kSharedFiles.campaigns), campaign);
      add(std::get<1>(kWorkCopies.campaigns), SmsCampaignCopy(campaign));

      LoanRecord loan = Loan(n);
      // Two matches the installments added below; one loan in three claims some other number.
      loan.InstallmentCount = Digits<4>(OneIn(3) ? random() : 2);
      ClientRecord client = Client(n);
      Spoil(BytesOf(client.Name), 1);
      add(kOclia01, Spoiled(client));
      add(kOcrea38, Spoiled(loan));
      add(kOcema05, Spoiled(Account(n)));
      for (const unsigned number : {1, 2}) {
        const InstallmentRow row =
            Spoiled(Installment(loan, number, "20260101", 999999999999999, -999999999999999));
        add(kInstallmentPlans, row);
        // Built from the row already spoiled, so that both files agree on the loan, number, date
        // and state.
        add(kOcrea48, InstallmentRecord{row.Loan, row.Number, row.Date, {}, row.State, {}});
      }
    }
    if (OneIn(4)) Spoil(BytesOf(site.common.ProcessDate), 3);
    for (const Job job : {Job::kDelivery, Job::kLoansAndSavings, Job::kLoans}) site.Run(job);

    EXPECT_THAT(site.outside.console, testing::IsEmpty()) << "an exception reached an entry point";
    site.ExpectNothingLeftOpen();
    ExpectNothingBesideTheRoot(site);
    if (site.config.DeliveryMode == "T") {
      EXPECT_THAT(site.Output(), testing::Each(testing::SizeIs(176)));
    }
    reached += site.History().size();
  }
  EXPECT_GT(reached, 100) << "the garbage stopped the runs too early to prove anything";
}

TEST_F(RandomBytes, InTheParametersOfAnAccessCall) {
  Installation site;
  site.outside.on_call = [](std::string_view program, Arguments) { return program == "SCONR31"; };
  std::vector<const ProgramShape*> programs;
  for (std::size_t i = 0; const LibraryProgram* program = stel_program(i); ++i) {
    if (program->access != nullptr) programs.push_back(program->access);
  }

  for (int call = 0; call < 30000; ++call) {
    // Stays about 20 calls with a pair of neighbours, so that calls to one program can build on
    // earlier ones: calls 40 to 59 take program 2 or 3, wrapping at the end of the list.
    const ProgramShape& program = *programs[(call / 20 + random() % 2) % programs.size()];
    if (OneIn(50)) {
      // Nothing restores the common area afterwards, so its garbage carries over into the later
      // calls and builds up.
      Spoil(BytesOf(site.common), 100);
      site.common.UserId = Text<8>(OneIn(2) ? "ANA" : Path());
      site.common.DataDrive = OneIn(5) ? Text<1>::Filled(Byte()) : "C";
    }
    // Each area has an allocation of its own, so that one byte too many is seen.
    std::vector<std::vector<char>> areas;
    const auto add = [&](std::string_view text, std::size_t length, unsigned spoil_one_in) {
      const std::string padded = Padded(text, length);
      Spoil(areas.emplace_back(padded.begin(), padded.end()), spoil_one_in);
    };
    add(OperationCode(random() % 28).view(), 5, 50);
    // Half of the records are garbage throughout, which wipes out a path too; the rest stay nearly
    // whole, so that a path can get through.
    add(OneIn(10) ? (OneIn(2) ? R"(C:\KARU\DATOS\STELA02.DAT)" : "C:" + Path()) : "",
        program.record_length, OneIn(2) ? 1 : 5000);
    for (const std::size_t length : program.areas) add("", length, 2);
    add("", 7, 1);
    // Zero comes up more than half of the time, 1 to 5 share most of the rest, and one in twenty
    // is 9999.
    add(KeyNumber(OneIn(20) ? 9999 : random() % 6 * (random() % 2)).view(), 4, 50);
    add(OneIn(5) ? "00r" : "000", 3, 50);

    // The views point into the areas, so they are taken once the last area is added, in the order
    // of the adds, after the common area.
    std::vector<Bytes> arguments = {BytesOf(site.common)};
    arguments.insert(arguments.end(), areas.begin(), areas.end());
    ASSERT_EQ(site.outside.Call(program.name, arguments), 0)
        << "an exception reached an entry point";
  }
  ExpectNothingBesideTheRoot(site);
}

}  // namespace
}  // namespace stel
