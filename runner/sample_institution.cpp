/*
 * Fills a loader with records computed from member numbers, without a clock or a random source.
 * Tables go in first, then campaigns, then one client per number, some of them with a loan or a
 * savings account. The codes that records share come from the same constants and formulas, so a
 * client's branch and status, a loan's code pair and an account's product match rows written
 * earlier. Changing such a code in one place alone would leave records that refer to nothing.
 */
#include "runner/sample_institution.h"

#include <iterator>
#include <string>

#include "platform/siblings/sibling_files.h"
#include "programa/access/files/stela09.h"
#include "programa/access/files/stela36.h"
#include "programa/campaigns/generator_profiles.h"
#include "programa/services/client_programs.h"
#include "programa/services/savings_programs.h"

namespace stel {
namespace {

constexpr const char* kNames[] = {"MARIA", "JOSE", "ROSA",   "CARLOS", "ANA LUCIA", "PEDRO",
                                  "ELENA", "LUIS", "CARMEN", "JORGE",  "SILVIA"};
constexpr const char* kSurnames[] = {"QUISPE",  "ROJAS",   "MENDOZA", "VARGAS",  "FLORES",
                                     "CASTRO",  "TORRES",  "RAMOS",   "HERRERA", "MEDINA",
                                     "AGUILAR", "SALAZAR", "PAREDES"};
constexpr const char* kBranches[] = {"CENTRO", "MERCADO", "LAS LOMAS"};

constexpr Text<5> kActive = "ACTIV";
constexpr Text<5> kWithdrawn = "RETIR";
constexpr Text<2> kLoanCodeA = "01";
constexpr Text<4> kLoanCodeB = "0001";
constexpr Text<1> kSavingsLine = "1";  // A savings product is this and the branch.

// The remainder keeps the index inside the array, so callers may pass numbers that grow without
// limit: with 11 names, number 11 gives MARIA again.
template <std::size_t N>
std::string Pick(const char* const (&choices)[N], std::uint32_t number) {
  return choices[number % N];
}

void WriteTables(Loader& loader) {
  SmsConfig config;
  config.Company = kSampleCompany;
  config.Separator = "|";
  config.DeliveryMode = "T";
  config.DataSource = R"(C:\karu\Externos\SMS.TXT)";
  config.DefaultName = "SOCIO";
  loader.Add(AsCalled<SmsConfig, kStela09>(), config);

  // The index starts at 0 but the codes at 1. Member derives the same range, 1 to 3, so a client's
  // branch has its row here.
  for (std::uint32_t n = 0; n < std::size(kBranches); ++n) {
    BranchRecord branch;
    branch.Company = kSampleCompany;
    branch.BranchCode = Digits<3>(n + 1);
    branch.Name = Text<15>(kBranches[n]);
    branch.Phone = Join(Text<3>("555"), Digits<4>(101 + n));
    loader.Add(kScona05, branch);
  }
  loader.Add(kOclia12, {kSampleCompany, kActive, {}, "01", {}});
  loader.Add(kOclia12, {kSampleCompany, kWithdrawn, {}, "03", {}});
  loader.Add(kOcrea03, {kSampleCompany, kLoanCodeA, kLoanCodeB, {}});
}

SmsCampaign Campaign(const Text<40>& id, const Text<280>& text) {
  SmsCampaign campaign;
  campaign.Company = kSampleCompany;
  campaign.CampaignId = id;
  campaign.KeyCode = "01";
  campaign.MessageText = text;
  return campaign;
}

// The three campaigns differ in where they are kept: the first goes to the shared file, the second
// to both files, the third to the work copy alone.
void WriteCampaigns(Loader& loader) {
  constexpr auto kShared = AsCalled<SmsCampaign, kStela08>();
  constexpr auto kWorkCopy = AsCalled<SmsCampaignCopy, kStela25>();

  loader.Add(kShared, Campaign("ASAMBLEA", "Hola N40, le esperamos en la asamblea anual."));

  SmsCampaign arrears = Campaign("MORA", "N40 A40 debeV13. Agencia O15, tel. T10.");
  arrears.InstDaysAfterMin = "0001";
  arrears.InstDaysAfterMax = "9999";
  loader.Add(kShared, arrears);
  // Made after the day limits are set, so that the work copy carries them too.
  loader.Add(kWorkCopy, SmsCampaignCopy(arrears));

  // No loan has a savings product, so the loan pass of this campaign reaches nobody.
  SmsCampaign savings = Campaign("AHORRO", "N40, su cuenta de ahorro gana mas este mes.");
  savings.LoanScanA = savings.UseProductList = "S";
  loader.Add(kWorkCopy, SmsCampaignCopy(savings));
  // Lists the product codes that WriteAccount forms, the savings line followed by a branch number,
  // so an account's product is found on the list.
  for (std::uint32_t n = 1; n <= std::size(kBranches); ++n) {
    loader.Add(kWorkCopies.product_list,
               {kSampleCompany, savings.CampaignId, Join(kSavingsLine, Digits<3>(n)), {}});
  }
  CampaignSavingsStates states;
  states.Company = kSampleCompany;
  states.CampaignId = savings.CampaignId;
  states.Code1 = "V";
  loader.Add(AsCalled<CampaignSavingsStates, kStela36>(), states);
}

ClientRecord Member(std::uint32_t n) {
  // Either index alone repeats after 13 members, so n / 13 shifts the second one. Member 1 takes 5
  // and 4, CASTRO FLORES; member 14 takes 5 and 5, CASTRO CASTRO.
  const std::string surname = Pick(kSurnames, n * 5) + " " + Pick(kSurnames, n * 3 + 1 + n / 13);
  ClientRecord client;
  client.Company = kSampleCompany;
  client.MemberNo = Digits<8>(n);
  client.Name = Text<40>(Pick(kNames, n - 1));
  client.Surname = Text<40>(surname);
  client.ScreenText = Text<35>(surname + " " + Pick(kNames, n - 1));
  client.ReferenceDate = Date((2005 + n % 18) * 10000 + 301);
  // Years run from 1950 to 1986 and days stop at 28, so the date exists in whichever month comes
  // out. Member 1 gets 19570612.
  client.BirthDate = Date((1950 + n * 7 % 37) * 10000 + (1 + n * 5 % 12) * 100 + 1 + n * 11 % 28);
  client.ClientKind = client.ClientType = "1";
  client.BranchCode = Digits<3>(1 + n % std::size(kBranches));
  client.ClientCode = Digits<10>(n);
  client.ListCode = Digits<7>(n);
  client.TestField = "001";
  // A few of them get no messages: they have left, have no telephone, or want none.
  client.StatusKey = n % 23 == 11 ? kWithdrawn : kActive;
  // Members 7, 26, 45 and so on have no number. Seven digits hold the whole member number, which
  // is where the limit in the header comes from.
  if (n % 19 != 7) client.Phone1 = Join(Text<3>("555"), Digits<7>(n));
  client.ContactFlag = n % 17 == 5 ? "N" : "S";
  return client;
}

// Four quarterly installments in 2025, of which `paid` are paid.
void WriteLoan(Loader& loader, const ClientRecord& client, std::uint32_t n) {
  constexpr std::uint32_t kInstallments = 4;
  // Callers pass multiples of 4, so this cycles through all cases: member 4 has paid one
  // installment, member 16 all four, member 20 none.
  const std::uint32_t paid = n / 4 % (kInstallments + 1);
  const std::int64_t capital = 25'000 + n % 7 * 12'500;
  LoanRecord loan;
  loan.Company = client.Company;
  loan.MemberNo = client.MemberNo;
  loan.ScanCode = "00";
  loan.CodeA = kLoanCodeA;
  loan.CodeB = kLoanCodeB;
  loan.RefA = "2025";
  loan.RefB = Digits<6>(n / 4);
  loan.InstallmentCount = Digits<4>(kInstallments);
  loan.PercentBase = Amount(capital * kInstallments);
  // Member 4 owes 75,000 per installment and has paid one, so the base is 300,000 and this part
  // 225,000.
  loan.PercentPart = Amount(capital * (kInstallments - paid));
  loan.DueDate = "20251215";
  loan.ProductCode = "101";
  loan.LoanCode = Digits<10>(n);
  loader.Add(kOcrea38, loan);

  for (std::uint32_t i = 1; i <= kInstallments; ++i) {
    InstallmentRow row;
    // The identity is taken from the loan, whose fields must therefore be filled before this loop.
    row.Loan = loan.Identity();
    row.Number = Digits<7>(i);
    // Each step adds three months: 20250315, 20250615, 20250915 and 20251215, the last being the
    // loan's DueDate.
    row.Date = Date(20250015 + i * 300);
    row.State = i <= paid ? "2" : "0";
    row.Amount1 = Amount(capital);
    // Three percent of the capital still open before this installment: for 75,000 that is 9,000,
    // 6,750, 4,500 and 2,250. Multiplying before dividing keeps the integer result exact.
    row.Amount2 = Amount(capital * (kInstallments + 1 - i) * 3 / 100);
    if (i <= paid) {
      row.Paid1 = row.Amount1;
      row.Paid2 = row.Amount2;
    }
    loader.Add(kInstallmentPlans, row);
    loader.Add(kOcrea48, {row.Loan, row.Number, row.Date, {}, row.State, {}});
  }
}

void WriteAccount(Loader& loader, const ClientRecord& client, std::uint32_t n) {
  loader.Add(kOcema05, {client.Company,
                        client.MemberNo,
                        "00",
                        Join(kSavingsLine, client.BranchCode),
                        "2024",
                        Digits<8>(n),
                        {},
                        "20300630",
                        {}});
}

}  // namespace

void WriteSampleInstitution(Loader& loader, std::uint32_t members) {
  WriteTables(loader);
  WriteCampaigns(loader);
  // The status is looked at between members, so after a failure the remaining records of that
  // member are still handed to the loader. With zero members just the tables and campaigns are
  // written.
  for (std::uint32_t n = 1; n <= members && loader.status() == Status::kOk; ++n) {
    const ClientRecord client = Member(n);
    loader.Add(kOclia01, client);
    if (n % 4 == 0) WriteLoan(loader, client, n);
    if (n % 3 == 0) WriteAccount(loader, client, n);
  }
}

}  // namespace stel
