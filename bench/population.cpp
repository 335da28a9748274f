/*
 * Builds every record from a running number and constants and hands it to a sink, so that two
 * stores filled with the same calls hold the same data. Members and loans are both numbered from
 * 1, and the loan with number n belongs to member n. The codes that all members and loans share
 * lead to the single rows that WriteTables puts in the small files.
 */
#include "bench/population.h"

#include "platform/siblings/sibling_files.h"
#include "programa/access/files/stela10.h"
#include "programa/access/files/stela21.h"
#include "programa/access/files/stela23.h"
#include "programa/campaigns/generator_profiles.h"

namespace stel {
namespace {

// The record is a local copy, so the sink must be done with its bytes when it returns.
template <typename Record>
void Add(const RecordSink& sink, const KeyedProgram<Record>& file, Record record) {
  sink(file, BytesOf(record));
}

}  // namespace

ClientRecord Member(std::uint32_t n) {
  ClientRecord client;
  client.Company = kCompany;
  client.MemberNo = Digits<8>(n);
  client.Name = Join(Text<6>("SOCIO "), client.MemberNo);
  client.ReferenceDate = "20100101";
  client.BranchCode = "001";
  client.ClientCode = "GREMIO";
  client.StatusKey = "ACTIV";
  // Multiplied in 64 bits, as the product outgrows 32 bits from n = 695. Member 1 gets 5556180339.
  client.Phone1 = Join(Text<3>("555"), Digits<7>(std::uint64_t{n} * 6'180'339));
  return client;
}

void WriteTables(const RecordSink& sink) {
  SmsCampaign campaign;
  campaign.Company = kCompany;
  campaign.CampaignId = kCampaignId;
  campaign.MessageText = kCampaignText;
  Add(sink, AsCalled<SmsCampaign, kStela08>(), campaign);
  // Set only after the first campaign has gone to the sink, so that one is written without them.
  campaign.LoanScanA = campaign.LoanScanB = "S";
  Add(sink, AsCalled<SmsCampaignCopy, kStela25>(), SmsCampaignCopy(campaign));

  const ClientRecord client = Member(1);
  Add(sink, kScona05, {kCompany, client.BranchCode, {}, "CENTRO", {}, {}, {}});
  Add(sink, kOclia12, {kCompany, client.StatusKey, {}, "01", {}});
  Add(sink, kOclia19, {kCompany, client.ClientCode, "COMERCIANTES", {}});
  Add(sink, kOcrea03, {kCompany, "01", "0001", {}});
  Add(sink, AsCalled<ClientCodeEntry, kStela21>(), {kCompany, client.ClientCode, "G1", {}});
  Add(sink, AsCalled<PhoneDirectoryEntry, kStela23>(), {kCompany, client.Phone1, "GERENTE", {}});
  // Another campaign's code: a search from "0001ASAMBLEA ANUAL" onwards still lands on this entry,
  // as "OTRA" sorts after it.
  Add(sink, AsCalled<CampaignLoanCodeEntry, kStela10>(), {kCompany, "OTRA", "01", "0001", {}});
}

void WriteMembers(const RecordSink& sink, std::uint32_t members) {
  for (std::uint32_t n = 1; n <= members; ++n) Add(sink, kOclia01, Member(n));
}

void WriteLoans(const RecordSink& sink, std::uint32_t members) {
  for (std::uint32_t n = 1; n <= members; ++n) {
    LoanRecord loan;
    loan.Company = kCompany;
    loan.MemberNo = Digits<8>(n);
    loan.ScanCode = "00";
    // These two codes are the key of the one product that WriteTables writes.
    loan.CodeA = "01";
    loan.CodeB = "0001";
    loan.RefA = "2026";
    loan.RefB = Digits<6>(n);
    loan.InstallmentCount = "0012";
    Add(sink, kOcrea38, loan);
    for (std::uint32_t month = 1; month <= 12; ++month) {
      InstallmentRow row;
      row.Loan = loan.Identity();
      row.Number = Digits<7>(month);
      // The 10th of each month: month 1 gives 20260110 and month 12 gives 20261210. The first
      // three fall before kProcessDate.
      row.Date = Date(20260010 + month * 100);
      row.State = "0";
      row.Amount1 = Amount(25'000);
      Add(sink, kInstallmentPlans, row);
    }
  }
}

}  // namespace stel
