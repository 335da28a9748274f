// What is special to ENVIAMENSAJES and VORAVORURARIRE.

#include <gmock/gmock.h>

#include "programa/services/system_records.h"
#include "tests/support/institution.h"

namespace stel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

// This job makes a loan pass and then a savings pass; the short name is used where the savings
// side matters.
constexpr Job kSavings = Job::kLoansAndSavings;

TEST(WorkCopyGenerators, RecordInTheUsersHistoryAndDeliverNothing) {
  for (const Job job : {Job::kLoans, kSavings}) {
    Institution site("Q");
    // Four rows are expected below, so these two generators don't stop at the cap of one message.
    site.config.MessageCap = Digits<15>(1);
    site.AddClients(2);
    LoanRecord orphan = Loan(2);
    // No product has this code. The loan is recorded all the same, and the missing product shows
    // up just as the message text checked below.
    orphan.CodeB = "0009";
    site.Add(Loan(1)), site.Add(orphan), site.Add(LoanCampaign("A")), site.Add(Campaign("B"));
    site.Run(job);

    Strings rows;
    for (const ContactHistoryRow& row : site.History(job)) {
      rows.emplace_back(
          Join(row.CampaignId.Head<2>(), row.Phone.Head<11>(), row.LoanRef).trimmed());
    }
    EXPECT_THAT(rows, ElementsAre("B 5550000001", "A 5550000001 0100022026000001", "B 5550000002",
                                  "A 5550000002 0100092026000001"));
    EXPECT_EQ(site.common.MessageText, "Producto de creditos no esta registrado");
    EXPECT_THAT(site.Delivered(), IsEmpty());
    EXPECT_THAT(site.History(), IsEmpty());
    EXPECT_THAT(site.screens, IsEmpty());
  }
}

TEST(WorkCopyGenerators, SeeEveryNamedFieldOfACampaign) {
  SmsCampaign campaign;
  Bytes bytes = BytesOf(campaign);
  // Fills the campaign through the view with 90 printable characters in turn, from "!" to "z" and
  // round again. Neighbouring bytes differ, so a field copied from the wrong place is noticed.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('!' + i % 90);
  // The copy has no place for the gaps and the tail, so they are blanked after the fill; otherwise
  // the way there and back could not give equal bytes.
  campaign.gap1 = campaign.gap2 = {}, campaign.tail = {};
  const SmsCampaignCopy copy(campaign);
  EXPECT_EQ(copy.ClientListFile, campaign.ClientListFile);
  EXPECT_EQ(ViewOf(SmsCampaign(copy)), ViewOf(campaign));
}

// The number in the log lives on between runs of a loaded program: 0 for the first run, 1 for the
// second. After Release it starts at 0 again. The run that fails is logged as well, and the
// delivery run at the end adds no line to the four expected.
TEST(WorkCopyGenerators, LogEveryRunAndCountAnInsertFromTheSecond) {
  Institution site;
  site.Run(Job::kLoans);
  site.Run(Job::kLoans);
  site.Break("OCREA436");
  site.Run(kSavings);
  site.outside.Release("EnviaMensajes");
  site.Run(Job::kLoans);
  site.Run(Job::kDelivery);

  Strings runs;
  for (std::string& line : Lines(ReadFile(site.root / "activity.log"))) {
    const auto& log = RecordAt<ActivityLogRecord>(Bytes(line));
    if (!log.ProgramId.view().starts_with("Stela"))
      runs.emplace_back(Join(log.ProgramId.Head<15>(), log.Inserts).view());
  }
  EXPECT_THAT(runs, ElementsAre("EnviaMensajes  0000000", "EnviaMensajes  0000001",
                                "VoravoRurarire 0000000", "EnviaMensajes  0000000"));
}

// The caller's date is in January 2025, where the client has no birthday, so ENVIAMENSAJES finds
// nobody. The other generator works with 15 March 2026 and reaches him. It must put the caller's
// two dates back even when the run breaks off, which is why a failing run comes last.
TEST(LoansAndSavings, RunsOnTodayAndGivesTheCallersDatesBack) {
  Institution site;
  ClientRecord client = Client(1);
  client.BirthDate = "19900315";
  SmsCampaign birthday = Campaign();
  birthday.BirthdayOnly = "S";
  site.Add(client), site.Add(birthday);
  site.common.ProcessDate = "20250101";
  site.common.CurrentDate = "20250102";

  site.Run(Job::kLoans);
  EXPECT_THAT(site.Reached(Job::kLoans), IsEmpty());
  site.Run(kSavings);
  EXPECT_THAT(site.Reached(kSavings), ElementsAre(1));
  site.Break("OCREA436");
  site.Run(kSavings);
  EXPECT_EQ(Join(site.common.ProcessDate, site.common.CurrentDate), "2025010120250102");
}

// For this generator the criterion calls for a loan pass, where member 1, who has no loan, is not
// found. Member 2's loan was due 5 days ago, within the 30. ENVIAMENSAJES sees no loan criterion,
// makes a client pass and reaches both.
TEST(LoansAndSavings, AloneTakesDaysSinceTheLoanDateForALoanCriterion) {
  Institution site;
  site.AddClients(2);
  LoanRecord loan = Loan(2);
  loan.DueDate = "20260310";
  SmsCampaign campaign = Campaign();
  campaign.DaysSinceLoanDateMax = "0030";
  site.Add(loan), site.Add(campaign);
  site.Run(kSavings);
  EXPECT_THAT(site.Reached(kSavings), ElementsAre(2));
  site.Run(Job::kLoans);
  EXPECT_THAT(site.Reached(Job::kLoans), ElementsAre(1, 2));
}

TEST(SavingsPass, FollowsTheLoanPassHoweverThatEnds) {
  Institution site;
  site.AddClients(3);
  site.Add(Loan(1)), site.Add(Loan(2)), site.Add(Account(1)), site.Add(Account(2, 87654321));
  site.Add(Campaign());
  site.AdmitSavingsStates();
  // The first loan is still read and the step to the next one fails, so member 2 is not reached by
  // loan. The savings pass then finds him through his account, while member 3 has neither.
  site.Break("OCREA38", Operation::kGetNext);
  site.Run(kSavings);

  const std::vector<ContactHistoryRow> rows = site.History(kSavings);
  ASSERT_THAT(rows, SizeIs(2));
  EXPECT_EQ(rows[0].LoanRef, Loan(1).Reference());
  // The reference keeps the last six digits of the account number, 654321 of 87654321.
  EXPECT_EQ(Join(rows[1].MemberNo, rows[1].LoanRef),
            "00000002"
            "0010012024654321");
}

TEST(SavingsPass, AdmitsByFiveStateRules) {
  // The codes stand in places two characters wide, so the blanks in front count: "  A " fills the
  // second place and "    R " the third. V wants state "00", A a due date before today, which 15
  // March is not, and R the mark "R" in either state. C takes "02" without a mark. States "03" and
  // "99" are refused even with five codes set, and blank codes admit nothing.
  const struct {
    const char* codes;
    Text<2> state;
    Date due;
    Text<1> mark;
    bool admitted;
  } kCases[] = {
      {"V ", "00", "20260320", " ", true},          {"V ", "02", "20260320", " ", false},
      {"  A ", "00", "20260314", " ", true},        {"  A ", "00", "20260315", " ", false},
      {"    R ", "00", "20260320", "R", true},      {"    R ", "02", "20260320", "R", true},
      {"    R ", "00", "20260320", "X", false},     {"    C ", "02", "20260320", " ", true},
      {"    C ", "00", "20260320", "R", false},     {"V A R X L ", "03", "20260314", "R", false},
      {"V A R X L ", "99", "20260314", "R", false}, {"", "00", "20260314", "R", false}};
  for (const auto& test : kCases) {
    Institution site;
    SavingsAccountRecord account = Account(1);
    account.State = test.state;
    account.DueDate = test.due;
    site.Add(Client(1)), site.Add(account), site.Add(Campaign());
    site.AdmitSavingsStates(test.codes);
    // The mark under test is in the second row, so a search that ended at the first would miss it.
    // The third row belongs to another account and has "R"; if it counted, the case with mark "X"
    // would be admitted.
    site.Add(kOcema19, {{account.Key().Account, "000001", {}}, {}, " ", {}});
    site.Add(kOcema19, {{account.Key().Account, "000002", {}}, {}, test.mark, {}});
    site.Add(kOcema19, {Account(1, 2).Key(), {}, "R", {}});
    site.Run(kSavings);
    EXPECT_EQ(site.Reached(kSavings).size(), test.admitted) << test.codes << test.state.view();
  }
}

TEST(SavingsPass, FollowsAnAccountsRowsToAListedCode) {
  Institution site;
  site.AddClients(4);
  site.Add(Campaign());
  site.AdmitSavingsStates();
  // An account is admitted if one of its links leads to a code that exists in kOcema01 and is on
  // the campaign's list. NOCODE leads to 0001, which is listed but has no such row; OTHER leads to
  // 0002, which exists but isn't listed. WANTED meets both conditions, and BROKEN leads nowhere.
  for (const auto& [link, code] :
       {std::pair("NOCODE", "0001"), {"OTHER ", "0002"}, {"WANTED", "0003"}}) {
    site.Add(kOcema02, {"0001", Text<6>(link), {}, Text<4>(code), {}});
  }
  for (const char* code : {"0002", "0003"}) site.Add(kOcema01, {"0001", Text<4>(code), {}});
  for (const char* code : {"0001", "0003"})
    site.Add(kSavingsCodes, {"0001", "HELLO", Text<4>(code), {}});

  // Member 3 has his good link last, so the search has to go on past a broken and an unlisted one.
  // Member 4 has no links and follows him, so a match left over from member 3 would show.
  const std::vector<const char*> kLinks[] = {
      {"BROKEN", "NOCODE", "OTHER"}, {}, {"BROKEN", "OTHER", "WANTED"}, {}};
  for (unsigned member = 1; member <= 4; ++member) {
    site.Add(Account(member));
    for (const char* link : kLinks[member - 1]) {
      site.Add(kOcema06, {{Account(member).Key().Account, Text<6>(link), {}}, {}});
    }
  }
  site.Run(kSavings);
  EXPECT_THAT(site.Reached(kSavings), ElementsAre(3));
}

TEST(SavingsPass, AMemberWhoIsNotFoundHasNobodyElsesNumber) {
  Institution site;
  site.AddClients(1);
  SmsCampaign campaign = Campaign();
  campaign.UseLoanList = "S";
  site.Add(campaign), site.Add(Account(1)), site.Add(Account(2));
  // The blank code is what a client not found would present. It gets account 2 past the list, and
  // then the number of client 1, read just before, must not be used for it. Client 1 himself is
  // refused because his code isn't listed.
  site.List(&CampaignFiles::loan_list, Text<10>());
  site.AdmitSavingsStates();
  site.Run(kSavings);
  EXPECT_THAT(site.Reached(kSavings), IsEmpty());
}

TEST(SavingsPass, AClientThatCannotBeReadRefusesOnlyItsAccount) {
  Institution site;
  site.AddClients(3);
  SmsCampaign campaign = Campaign();
  campaign.UseLoanList = "S";
  site.Add(campaign);
  for (unsigned member = 1; member <= 3; ++member) {
    site.Add(Account(member));
    site.List(&CampaignFiles::loan_list, Digits<10>(member));
  }
  site.List(&CampaignFiles::loan_list, Text<10>());  // What a failed read leaves.
  site.AdmitSavingsStates();
  site.intercept = [&](std::string_view program, Arguments arguments) {
    if (program != "OCLIA01" || RecordAt<ClientRecord>(arguments[2]).MemberNo != "00000002")
      return false;
    // The status is the third argument from the end. Returning true means the call has been dealt
    // with, so the real read doesn't take place and the record is left as it was.
    RecordAt<ReturnStatus>(arguments.last(3)[0]) = CodeOf(Status::kIoError);
    return true;
  };
  site.Run(kSavings);
  EXPECT_THAT(site.Reached(kSavings), ElementsAre(1, 3));
}

TEST(WorkCopyGenerators, RecordALoanWhoseAmountsAreNoNumbers) {
  LoanRecord loan = Loan(1);
  loan.InstallmentCount = "0001";
  InstallmentRow installment = Installment(loan, 1, "20260101", 100);
  installment.Amount1 = Amount::NotANumber();
  // The text shows C13, whose total can't be known here. The delivery generator therefore sends
  // and records nothing, while the other two still record the loan.
  for (const Job job : {Job::kDelivery, Job::kLoans, kSavings}) {
    Institution site;
    site.Add(Client(1)), site.Add(loan), site.Add(installment);
    site.Add(LoanCampaign("HELLO", "Debe C13"));
    site.phones = {"5550000001"};
    site.Run(job);
    EXPECT_THAT(site.Reached(job), SizeIs(job == Job::kDelivery ? 0 : 1));
  }
}

TEST(SavingsProbe, TakesNoOtherCompanysRowsForTheCampaignsOwn) {
  Institution site;
  site.AddClients(2);
  site.Add(Account(1));
  // Company 0002 has a code list under the same campaign id, and states as well. Taken for the
  // campaign's own, they would bring on a savings pass, and member 2, who has no account, would be
  // missed.
  site.Add(kSavingsCodes, {"0002", "HELLO", "0001", {}});
  site.AdmitSavingsStates("V", "0002");
  site.Add(Campaign());
  site.Run(kSavings);
  EXPECT_THAT(site.Reached(kSavings), ElementsAre(1, 2)) << "the client pass";

  // Member 3 has an account without links, so he is reached just because the other company's code
  // list is ignored. Member 4 has none and stays out, which tells the savings pass from the client
  // pass.
  site.Add(Client(3)), site.Add(Client(4)), site.Add(Account(3));
  site.AdmitSavingsStates();
  site.Run(kSavings);
  EXPECT_THAT(site.Reached(kSavings), ElementsAre(1, 2, 3))
      << "the savings pass, without a code list";
}

// The first campaign opens a list file before the failure, and that file must be closed again. The
// second has no list and nothing to refuse the client, so an empty result shows that the loop did
// not go on to it.
TEST(SavingsProbe, AFailureEndsTheLoopAndLeavesNoList) {
  Institution site;
  site.AddClients(1);
  site.WriteExternal("list", "1\n");
  SmsCampaign listed = Campaign("A");
  listed.ClientListFile = "list";
  site.Add(listed), site.Add(Campaign("B"));
  site.Break("STELA36");
  site.Run(kSavings);
  EXPECT_THAT(site.Reached(kSavings), IsEmpty());
  site.ExpectNothingLeftOpen();
}

}  // namespace
}  // namespace stel
