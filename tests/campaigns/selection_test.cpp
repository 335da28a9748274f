// Whom a campaign reaches, in every pass of every generator.

#include <gmock/gmock.h>

#include "programa/access/files/stela04.h"
#include "programa/access/files/stela10.h"
#include "tests/support/institution.h"

namespace stel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// One member with two like loans and two like accounts. There are two so that what turns the first
// away is seen to turn the second away too.
struct Scene {
  void AddCategory(const auto& program) { site.Add(program, {loan.Identity(), {}, {}}); }
  // The first row is long past but has state "2", so it must be passed over. A pass that took the
  // first row it found would judge by 2025 and get both the overdue and the ahead cases wrong.
  void AddOpenInstallment(const Date& date) {
    site.Add(kOcrea48, {loan.Identity(), "0000001", "20250101", {}, "2", {}});
    site.Add(kOcrea48, {loan.Identity(), "0000002", date, {}, "1", {}});
  }
  void AddStatus(const Text<2>& code) {
    site.Add(kOclia12, {"0001", client.StatusKey, {}, code, {}});
  }
  void AddToMemberList() {
    site.Add(AsCalled<SmsMemberEntry, kStela04>(), {"0001", client.MemberNo, {}, {}, {}, {}, {}});
  }
  // The loan of the scene has "01" and "0002" as its codes, so a row with "0002" lets it in and
  // one with "0003" keeps it out, provided the id is that of the campaign.
  void AddLoanCodes(const Text<40>& id, const Text<4>& code_b) {
    site.Add(AsCalled<CampaignLoanCodeEntry, kStela10>(), {"0001", id, "01", code_b, {}});
  }
  // The loan names its rating, while the campaign picks ratings by position. The name in place 1
  // of the company's table links the two, so a loan rated NORMAL matches flag 1 and another rating
  // does not. The flag is set on the campaign in memory, hence before IsReached stores it.
  void Rate(const Text<15>& rating) {
    CompanyRatingRecord company{"0001", {}, {}, {}};
    company.Ratings[1].Name = "NORMAL";
    site.Add(kOcrea436, company);
    site.Add(kLoanRatings, {loan.Identity(), rating});
    campaign.RatingFlags[1] = "X";
  }
  // The file on disk is the same whatever name the campaign gives, which lets a case try other
  // capitals, a name that doesn't exist or a path. In the content, "   7    8" stands for member
  // 7, because the 8 is in the ninth place; "7x", "-7", "0 7" and a 7 in the ninth place stand for
  // nobody.
  void UseListFile(const Text<25>& name, std::string_view content) {
    site.WriteExternal("socios.txt", content);
    campaign.ClientListFile = name;
  }
  // Loans and accounts are measured by their own due dates, so both move together and one case can
  // speak for the loan and savings passes. Seen from 15 March 2026, 28 February is 15 days back.
  void SetDueDates(const Date& date) { loan.DueDate = account.DueDate = date; }

  Institution site;
  SmsCampaign campaign = Campaign();
  ClientRecord client = Client(7);
  LoanRecord loan = Loan(7);
  SavingsAccountRecord account = Account(7);
};

// The letters of the passes in which the member is reached.
//   c  the client pass, which is the same in all three generators
//   d  the loan pass of ENVIEMENSAJES
//   l  of ENVIAMENSAJES
//   v  of VORAVORURARIRE
//   s  the savings pass
// A campaign with loan criteria gets a loan pass where "c" would be tried, and finds no loan there.
struct Case {
  const char* what;
  const char* reached_in;
  // Runs before IsReached stores the client, the loans, the accounts and the campaign, so changes
  // to those four still take effect. Rows added through the site are written at once and must be
  // built from fields that have their final value.
  void (*arrange)(Scene&);
};

// GoogleTest finds this by argument lookup and shows the case by its name instead of dumping its
// bytes.
void PrintTo(const Case& test, std::ostream* out) { *out << test.what; }

const Case kCases[] = {
    {"NoCriteria", "cdlvs", [](Scene&) {}},
    {"AnotherCompany", "",
     [](Scene& s) { s.client.Company = s.loan.Company = s.account.Company = "0002"; }},
    {"ClientNotFound", "c", [](Scene& s) { s.loan.MemberNo = s.account.MemberNo = "00000008"; }},
    {"NoPhone", "", [](Scene& s) { s.client.Phone1 = {}; }},
    {"SecondPhoneOnly", "cdlvs", [](Scene& s) { std::swap(s.client.Phone1, s.client.Phone2); }},
    {"ContactRefused", "l", [](Scene& s) { s.client.ContactFlag = "N"; }},
    {"ContactRefusedBeforeCutoff", "",
     [](Scene& s) {
       // A refusal alone still lets pass "l" through, and an early date alone is made good by the
       // member list. Together they keep the member out everywhere.
       s.client.ContactFlag = "N", s.client.ReferenceDate = "19791231", s.AddToMemberList();
     }},
    {"BeforeCutoff", "c", [](Scene& s) { s.site.WriteExternal("Stela17.Dat", "20100102\r\n"); }},
    {"OnCutoff", "cdlvs", [](Scene& s) { s.site.WriteExternal("Stela17.Dat", "20100101\n"); }},
    {"BeforeCutoffButOnMemberList", "cdlvs",
     [](Scene& s) { s.client.ReferenceDate = "19791231", s.AddToMemberList(); }},
    {"Status03", "", [](Scene& s) { s.AddStatus("03"); }},
    {"Status07", "", [](Scene& s) { s.AddStatus("07"); }},
    {"Status02", "cdlvs", [](Scene& s) { s.AddStatus("02"); }},
    {"ClientFieldZero", "",
     [](Scene& s) { s.campaign.ClientFieldTest = "S", s.client.TestField = "000"; }},
    {"ClientFieldZeroUnasked", "cdlvs", [](Scene& s) { s.client.TestField = "000"; }},
    {"AgeInBand", "cdlvs", [](Scene& s) { s.campaign.AgeMin = s.campaign.AgeMax = "0035"; }},
    {"TooYoung", "", [](Scene& s) { s.campaign.AgeMin = s.campaign.AgeMax = "0036"; }},
    {"NotBornYet", "",
     [](Scene& s) { s.campaign.AgeMax = "9999", s.client.BirthDate = "20270101"; }},
    {"Birthday", "cdlvs",
     [](Scene& s) { s.campaign.BirthdayOnly = "S", s.client.BirthDate = "19900315"; }},
    {"BirthdayTomorrow", "", [](Scene& s) { s.campaign.BirthdayOnly = "S"; }},
    {"KindAndType", "cdlvs",
     [](Scene& s) {
       // Type "5" goes with index 4, as the types count from 1. The kind and the type are both
       // asked for here, and the member must meet both.
       s.campaign.ClientKindFlag1 = s.campaign.ClientTypeFlags[4] = "X", s.client.ClientType = "5";
     }},
    {"OtherKind", "", [](Scene& s) { s.campaign.ClientKindFlag2 = "X"; }},
    {"OtherType", "", [](Scene& s) { s.campaign.ClientTypeFlags[1] = "X"; }},

    {"OnClientList", "cdlvs",
     [](Scene& s) {
       s.campaign.UseClientList = "S", s.site.List(&CampaignFiles::client_list, s.client.ListCode);
     }},
    {"NotOnClientList", "", [](Scene& s) { s.campaign.UseClientList = "S"; }},
    {"ListsNeedACapitalS", "cdlvs",
     [](Scene& s) {
       // None of the three lists has an entry, so the member would be lost if a small "s" switched
       // one of them on.
       s.campaign.UseClientList = s.campaign.UseLoanList = s.campaign.UseProductList = "s";
     }},
    {"LoanProductListed", "cdlv",
     [](Scene& s) {
       // "0101" is the product of the loan and not of the account. The client pass has no product
       // to look up and is not affected.
       s.campaign.UseProductList = "S", s.site.List(&CampaignFiles::product_list, Text<4>("0101"));
     }},
    {"SavingsProductListed", "cs",
     [](Scene& s) {
       s.campaign.UseProductList = "S", s.site.List(&CampaignFiles::product_list, Text<4>("1001"));
     }},
    {"LoanListed", "cdlv",
     [](Scene& s) {
       // The loan passes look for the loan's own code in this list, the savings pass for the
       // client's code. That is why this case and the next have opposite results.
       s.campaign.UseLoanList = "S", s.site.List(&CampaignFiles::loan_list, s.loan.LoanCode);
     }},
    {"ClientCodeOnLoanList", "cs",
     [](Scene& s) {
       s.campaign.UseLoanList = "S", s.site.List(&CampaignFiles::loan_list, s.client.ClientCode);
     }},
    {"OnLoanListButContactRefused", "",
     [](Scene& s) {
       // The client's code on the list gets the account past the list check but does not lift the
       // refusal. The loan passes are out already, since the loan's own code isn't listed.
       s.campaign.UseLoanList = "S", s.client.ContactFlag = "N",
       s.site.List(&CampaignFiles::loan_list, s.client.ClientCode);
     }},
    {"OnLoanListButBeforeCutoff", "c",
     [](Scene& s) {
       // The savings pass still applies the cutoff to a listed client. The client pass has no such
       // check, so "c" remains.
       s.campaign.UseLoanList = "S", s.client.ReferenceDate = "19791231",
       s.site.List(&CampaignFiles::loan_list, s.client.ClientCode);
     }},
    {"InListFile", "cdlvs", [](Scene& s) { s.UseListFile("SOCIOS.TXT", "9\n9\n\n   7    8\r\n"); }},
    {"NotInListFile", "",
     [](Scene& s) { s.UseListFile("socios.txt", "7x\n-7\n0 7\n        7\n70\n"); }},
    {"ListFileMissing", "", [](Scene& s) { s.UseListFile("otros.txt", "7\n"); }},
    {"ListFileLeavesItsFolder", "",
     [](Scene& s) { s.UseListFile(R"(..\Externos\socios.txt)", "7\n"); }},
    {"LoanCodesListed", "cdlvs", [](Scene& s) { s.AddLoanCodes("HELLO", "0002"); }},
    {"OtherLoanCodesListed", "cs", [](Scene& s) { s.AddLoanCodes("HELLO", "0003"); }},
    {"LoanCodesOfAnotherCampaign", "cdlvs", [](Scene& s) { s.AddLoanCodes("LATER", "0003"); }},

    {"CompanyRating", "dlvs", [](Scene& s) { s.Rate("NORMAL"); }},
    {"OtherRating", "s", [](Scene& s) { s.Rate("DUDOSO"); }},
    {"ProductRatingsOutrankTheCompanys", "s",
     [](Scene& s) {
       // The product's table names place 1 OTRA, and it is used instead of the company's, where
       // that place says NORMAL. Flag 1 therefore asks for OTRA, and the loan rated NORMAL drops
       // out. Accounts have no rating, so "s" stays.
       s.Rate("NORMAL"),
           s.site.Add(kOcrea503, {"0001", "01", "0002", {}, {{{}, {"OTRA", {}}}}, {}});
     }},
    {"NoCategory", "dlvs",
     [](Scene& s) {
       // The row belongs to the loan of member 8. If the lookup settled for the nearest key, loan
       // 7 would seem to have a category and be turned away.
       s.campaign.CategoryFlags[0] = "X", s.site.Add(kOcrea107, {Loan(8).Identity(), {}, {}});
     }},
    {"SomeCategory", "s",
     [](Scene& s) { s.campaign.CategoryFlags[0] = "X", s.loan.CategoryField = "0001"; }},
    {"Category2", "dlvs",
     [](Scene& s) { s.campaign.CategoryFlags[1] = "X", s.AddCategory(kOcrea105); }},
    {"Category3", "dlvs",
     [](Scene& s) { s.campaign.CategoryFlags[2] = "X", s.loan.CategoryField = "0001"; }},
    {"Category4", "dlvs",
     [](Scene& s) { s.campaign.CategoryFlags[3] = "X", s.AddCategory(kOcrea107); }},
    {"Category5", "dlvs",
     [](Scene& s) { s.campaign.CategoryFlags[4] = "X", s.AddCategory(kOcrea409); }},
    {"Category6", "dlvs",
     [](Scene& s) { s.campaign.CategoryFlags[5] = "X", s.AddCategory(kOcrea102); }},
    {"Category6Hides2", "s",
     [](Scene& s) {
       // The loan has rows for both category 2 and category 6. Category 6 wins, so a campaign that
       // asks for 2 doesn't find it.
       s.campaign.CategoryFlags[1] = "X", s.AddCategory(kOcrea105), s.AddCategory(kOcrea102);
     }},
    {"DueInFiveDays", "dlvs",
     [](Scene& s) { s.campaign.DaysToLoanDateMin = s.campaign.DaysToLoanDateMax = "0005"; }},
    {"DueToday", "",
     [](Scene& s) { s.campaign.DaysToLoanDateMax = "0005", s.SetDueDates("20260315"); }},
    {"InvertedDueBand", "s", [](Scene& s) { s.campaign.DaysToLoanDateMin = "0005"; }},
    {"DueFifteenDaysAgo", "cdlvs",
     [](Scene& s) { s.campaign.DaysSinceLoanDateMax = "0015", s.SetDueDates("20260228"); }},
    {"DueSixteenDaysAgo", "cdl",
     [](Scene& s) { s.campaign.DaysSinceLoanDateMax = "0015", s.SetDueDates("20260227"); }},
    {"PercentageInBand", "dlvs", [](Scene& s) { s.campaign.PercentMax = "0100"; }},
    {"PercentageTooHigh", "s", [](Scene& s) { s.campaign.PercentMax = "0099"; }},
    {"PercentageNoNumber", "s",
     [](Scene& s) { s.campaign.PercentMax = "9999", s.loan.PercentBase = Amount::NotANumber(); }},
    {"InstallmentOverdue", "dlvs",
     [](Scene& s) { s.campaign.InstDaysAfterMax = "0005", s.AddOpenInstallment("20260310"); }},
    {"InstallmentTooOverdue", "s",
     [](Scene& s) { s.campaign.InstDaysAfterMax = "0005", s.AddOpenInstallment("20260309"); }},
    {"InstallmentAhead", "dlvs",
     [](Scene& s) { s.campaign.InstDaysBeforeMax = "0005", s.AddOpenInstallment("20260320"); }},
    {"InstallmentNotAhead", "s",
     [](Scene& s) { s.campaign.InstDaysBeforeMax = "0005", s.AddOpenInstallment("20260314"); }},
    {"OnlyAnotherLoansInstallment", "s",
     [](Scene& s) {
       // The band is as wide as it goes and the row is open, so nothing but the owner of the
       // installment can keep loan 7 out.
       s.campaign.InstDaysAfterMax = "9999",
       s.site.Add(kOcrea48, {Loan(8).Identity(), {}, "20260310", {}, "0", {}});
     }},
    {"ProductMissing", "clvs", [](Scene& s) { s.loan.CodeB = "0009"; }},
};

// Builds one institution from scratch, stores what the pass needs and runs the job twice. Loans
// are stored for the loan passes and accounts for the savings pass; "c" gets neither. The answer
// comes from the history the job has written.
bool IsReached(const Case& test, char pass, Job job) {
  Scene scene;
  Institution& site = scene.site;
  test.arrange(scene);
  site.Add(scene.client);
  if (pass == 's') {
    site.AdmitSavingsStates();
    site.Add(scene.account);
    // A second account that differs in its reference alone. If the first was refused, this one
    // must be refused too; if it was reached, the member must not get a second message.
    scene.account.AccountRefB = "00000002";
    site.Add(scene.account);
  } else if (pass != 'c') {
    // Both scans are switched on so that the loan pass takes place whatever other criteria the
    // case sets, and no loan is lost to its scan code.
    scene.campaign.LoanScanA = scene.campaign.LoanScanB = "S";
    site.Add(scene.loan);
    scene.loan.RefB = "000002";
    site.Add(scene.loan);
  }
  site.Add(scene.campaign);
  site.Run(job);
  // The second run meets the history of the first, so the check below also covers repeats from one
  // run to the next.
  site.Run(job);

  // Being turned away is a normal outcome: a case in which nobody is reached must also close its
  // files and report no error.
  site.ExpectNothingLeftOpen();
  EXPECT_EQ(site.platform.console().error_count(), 0);
  EXPECT_LE(site.Reached(job).size(), 1) << "nobody is reached twice";
  return !site.Reached(job).empty();
}

class Selection : public testing::TestWithParam<Case> {};

TEST_P(Selection, ReachesTheMemberInJustThesePasses) {
  // The order matters, since the letters are strung together in it and compared with the table;
  // reached_in has to follow c, d, l, v, s. Each pass starts from a scene of its own.
  const std::pair<char, Job> kPasses[] = {{'c', Job::kDelivery},
                                          {'d', Job::kDelivery},
                                          {'l', Job::kLoans},
                                          {'v', Job::kLoansAndSavings},
                                          {'s', Job::kLoansAndSavings}};
  std::string reached_in;
  for (const auto& [pass, job] : kPasses) {
    if (IsReached(GetParam(), pass, job)) reached_in += pass;
  }
  EXPECT_EQ(reached_in, GetParam().reached_in);
}

INSTANTIATE_TEST_SUITE_P(Campaign, Selection, testing::ValuesIn(kCases));

TEST(LoanScans, GoByScanCode) {
  // Scan A takes code "00", members 2 and 4, and scan B takes "99", member 1. Code "50" belongs to
  // neither and is reached just when both are on, so the two together are more than the sum of
  // their results.
  const std::tuple<Flag, Flag, std::vector<unsigned>> kScans[] = {
      {"S", " ", {2, 4}}, {" ", "S", {1}}, {"S", "S", {1, 2, 3, 4}}};
  for (const auto& [a, b, reached] : kScans) {
    Institution site;
    site.AddClients(4);
    for (const auto& [member, code] : {std::pair(1, "99"), {2, "00"}, {3, "50"}, {4, "00"}}) {
      LoanRecord loan = Loan(member);
      loan.ScanCode = Text<2>(code);
      site.Add(loan);
    }
    SmsCampaign campaign = Campaign();
    campaign.LoanScanA = a;
    campaign.LoanScanB = b;
    site.Add(campaign);
    site.Run(Job::kLoans);
    EXPECT_EQ(site.Reached(Job::kLoans), reached);
  }
}

// The member has two loans, so reading the client anew for each loan would give four reads over
// the two campaigns. Two are expected: the client is kept within a pass and read again in the
// next.
TEST(KnownClient, IsReadOnceInEachPass) {
  Institution site;
  ClientRecord client = Client(1);
  site.Add(client);
  for (const LoanRecord& loan : {Loan(1, 1), Loan(1, 2)}) site.Add(loan);
  site.Add(LoanCampaign("FIRST"));
  SmsCampaign listed = LoanCampaign("SECOND");
  // The list is empty, so this campaign refuses the member at both loans. That shows a refused
  // client is not read again either.
  listed.UseClientList = "S";
  site.Add(listed);
  int reads = 0;
  site.intercept = [&](std::string_view program, Arguments) {
    reads += program == "OCLIA01" ? 1 : 0;
    // False hands the call on to the real program; the hook merely counts.
    return false;
  };
  site.Run(Job::kLoans);
  EXPECT_THAT(site.Reached(Job::kLoans), ElementsAre(1));
  EXPECT_EQ(reads, 2);
}

TEST(AlreadySent, GoesByEitherNumberWhoeverItWasSentTo) {
  Institution site;
  site.AddClients(1);
  ClientRecord relative = Client(2);
  // The relative has a number of her own first and shares the second with member 1. The shared one
  // is enough to count as already written to.
  relative.Phone2 = PhoneOf(1);
  site.Add(relative);
  site.Add(Campaign());
  site.Run();
  EXPECT_THAT(site.Reached(), ElementsAre(1));
}

TEST(CampaignLoop, RunsTheCompanysCampaignsByKeyCodeWithinTheDateLimit) {
  // The limit is inclusive: 15 March still runs on 15 March and the 14th doesn't. Zeros mean there
  // is no limit.
  for (const auto& [limit, runs] :
       {std::pair("20260315", true), {"20260314", false}, {"00000000", true}}) {
    Institution site;
    site.AddClients(1);
    site.Add(kOpera72, {"0001", "XYZ", Text<8>(limit), {}});
    // This campaign is stored first and has the lower id, yet its key code "02" puts it second. It
    // is also the one that heeds the date limit, so the other is delivered in all three rounds.
    SmsCampaign late = Campaign("A", "late");
    late.KeyCode = "02";
    late.UseRunDateLimit = "S";
    SmsCampaign sundays = Campaign("Z", "early");
    sundays.KeyCode = "01";
    sundays.WeekdayFlags[6] = "S";
    SmsCampaign foreign = Campaign("A", "foreign");
    foreign.Company = "0002";
    for (const SmsCampaign& campaign : {late, sundays, foreign}) site.Add(campaign);
    site.Run();
    EXPECT_EQ(site.Delivered(), (runs ? Strings{"5550000001:early", "5550000001:late"}
                                      : Strings{"5550000001:early"}));
  }
}

TEST(CampaignLoop, ABlankDateLimitStopsOnlyTheDeliveryGenerator) {
  Institution site;
  site.AddClients(1);
  // Blanks are not zeros: the delivery generator takes them for a limit that has passed, while
  // ENVIAMENSAJES goes ahead.
  site.Add(kOpera72, {"0001", {}, Text<8>(), {}});
  SmsCampaign campaign = Campaign();
  campaign.UseRunDateLimit = "S";
  site.Add(campaign);
  site.Run();
  site.Run(Job::kLoans);
  EXPECT_THAT(site.Reached(), IsEmpty());
  EXPECT_THAT(site.Reached(Job::kLoans), ElementsAre(1));
}

TEST(ClientListFile, ANameThatLeavesItsFolderNeverReachesTheFileHandler) {
  for (const char* name : {R"(..\x)", "a/../../x", "D:x", ".."}) {
    Institution site;
    SmsCampaign campaign = Campaign();
    campaign.ClientListFile = Text<25>(name);
    site.Add(campaign);
    int opens = 0;
    site.outside.fails = [&](std::string_view action) {
      // Counts the opens without making one fail: the counter is at least 1 after the increment,
      // so the comparison is false. Other actions don't reach the increment.
      return action == "open input" && ++opens < 0;
    };
    site.Run();
    EXPECT_EQ(opens, 1) << "only the date file, and not " << name;
  }
}

}  // namespace
}  // namespace stel
