// What ENVIEMENSAJES hands to the sending side, records and shows.

#include <gmock/gmock.h>

#include "programa/access/files/stela21.h"
#include "programa/access/files/stela23.h"
#include "tests/support/institution.h"

namespace stel {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

ClientRecord Forger() {
  ClientRecord client = Client(2);
  client.Name = "A\"/>\n<add|&\xD1";
  client.Phone1 = "55\"5\r2";
  return client;
}

TEST(Delivery, XmlFile) {
  Institution site("X");
  site.Add(Client(1));
  site.Add(Forger());
  site.Add(Campaign("HELLO", "  Hola   N40"));
  site.Run();
  EXPECT_THAT(
      site.Output(),
      ElementsAre(R"(<?xml version="1.0" encoding="utf-8"?>)", "<configuration>", "<appSettings>",
                  R"(<add key="1" value="INICIO|||||">)",
                  R"(<add key="2" value="ENVIAR|5550000001|| Hola NAME1|15/03/2026 10:20|"/>)",
                  R"(<add key="3" value="ENVIAR|55'5 2|| Hola A'/> <add|&)"
                  "\xD1"
                  R"(|15/03/2026 10:20|"/>)",
                  R"(<add key="4" value="FIN|||||">)", "</appSettings>", "</configuration>"));
  site.Run();
  EXPECT_THAT(site.Output(), SizeIs(7)) << "each run replaces the file";
}

TEST(Delivery, TextFileAtTheFirst27CharactersOfTheDataSource) {
  Institution site("T");
  site.config.DataSource = Text<42>(Padded(R"(c:\out.txt)", 27) + "ignored");
  WriteFile(site.root / "C/OUT.TXT", "old\n");
  site.Add(Forger());
  site.Add(Campaign("HELLO", "Hola  N40"));
  site.Run();
  EXPECT_THAT(site.Output(),
              ElementsAre("55\"5 2         ;" + Padded("Hola  A\"/> <add|&\xD1", 140) +
                          ";N;00000002;20260315"));
}

TEST(Delivery, SentMessageFileAndHistoryRow) {
  Institution site("Q");
  site.AddClients(3);
  constexpr auto kDirectory = AsCalled<PhoneDirectoryEntry, kStela23>();
  site.Add(kDirectory, {"0001", PhoneOf(1), "DON JUAN", {}});
  site.Add(kDirectory, {"0001", PhoneOf(2), "", {}});
  site.Add(Campaign());
  site.common.ErrorFlag = "1";
  site.Run();

  const auto row = [](char n, const char* name) {
    return Padded("555000000"s + n, 15) + Padded(name, 30) + Padded("Hola NAME"s + n, 280) +
           "N0000000" + n + "20260315";
  };
  EXPECT_THAT(site.Records(kSentMessages),
              ElementsAre(row('1', "DON JUAN"), row('2', "SOCIO"), row('3', "SOCIO")));
  EXPECT_EQ(ViewOf(site.History().at(0)),
            "0001000000012026031510203040" + std::string(16, ' ') + std::string(25, '0') + "E" +
                Padded("Hola N40", 300) + Padded("HELLO", 40) + "5550000001     " +
                "\0\0\0\0\x0F\0\0\0\0\x0F"s + "1" + "\x01\x02\x03\x04\x0F\x02\x02\x60\x31\x5F");
}

TEST(Delivery, OneLoansTextGoesToTheCallersNumbersEvenPastTheCap) {
  Institution site;
  site.config.MessageCap = Digits<15>(1);
  site.phones = {"111", "", "333"};
  site.AddClients(2);
  LoanRecord loan = Loan(1);
  loan.InstallmentCount = "0003";
  site.Add(loan);
  site.Add(Loan(2));
  site.Add(Installment(loan, 1, "20260101", 12345678900, 5));
  site.Add(Installment(loan, 2, "20260201", 100, 5));
  BranchRecord branch{"0001", "001", {}, "CENTRO", {}, "5550101", {}};
  site.Add(kScona05, branch);
  site.Add(kOclia12, {"0001", Client(1).StatusKey, {}, "01", {}});
  site.Add(kOclia19, {"0001", Client(1).ClientCode, "GREMIO", {}});
  site.Add(AsCalled<ClientCodeEntry, kStela21>(), {"0001", Client(1).ClientCode, "CODIGO", {}});
  site.Add(LoanCampaign("HELLO", "N40 L10 C13 I13 O15 T10 S30 E10"));
  site.Add(Campaign("LATER"));
  site.intercept = [&](std::string_view program, Arguments) {
    if (program == "OCRER597") site.common.ProcessDate = "19990101";
    return false;
  };
  site.Run();

  const std::string text = ":NAME1 20/03/2026 123,456,790.00  .10 CENTRO 5550101 GREMIO CODIGO";
  EXPECT_THAT(site.Delivered(), ElementsAre("111" + text, "333" + text));
  const std::vector<ContactHistoryRow> rows = site.History();
  ASSERT_THAT(rows, SizeIs(2));
  EXPECT_EQ(Join(rows[1].LoanRef, rows[1].Sequence, rows[1].Phone), "010002202600000100000001333");
  EXPECT_EQ(Join(site.common.ProcessDate, site.common.CreditCalcOption), "202603158");
}

TEST(Delivery, OneServedNumberStopsALoanCampaignForAllThree) {
  Institution site;
  site.AddClients(1);
  site.Add(Loan(1));
  site.Add(LoanCampaign());
  site.phones = {};
  site.Run();
  EXPECT_THAT(site.Delivered(), IsEmpty());
  site.phones = {"111"};
  site.Run();
  EXPECT_THAT(site.Delivered(), SizeIs(1));
  site.phones = {"222", "333", "111"};
  site.Run();
  EXPECT_THAT(site.Delivered(), IsEmpty());
}

TEST(Delivery, NoTextHoldsAnotherClientsOrLoansValues) {
  Institution site;
  site.AddClients(3);
  site.Add(kOclia12, {"0001", Client(1).StatusKey, {}, "01", {}});
  site.Add(kOclia19, {"0001", Client(1).ClientCode, "GREMIO", {}});
  site.Add(kOclia12, {"0001", Client(3).StatusKey, {}, "01", {}});
  for (const unsigned member : {1, 2}) {
    LoanRecord loan = Loan(member);
    loan.InstallmentCount = member == 1 ? Digits<4>(2) : Digits<4>(9999);
    site.Add(loan);
  }
  InstallmentRow unreadable = Installment(Loan(1), 2, "20260101", 0);
  unreadable.Paid1 = Amount::NotANumber();
  site.Add(Installment(Loan(1), 1, "20260101", 700));
  site.Add(unreadable);
  site.Add(LoanCampaign("A", "N40[S30][V13]"));
  site.Add(Campaign("B", "[S30][L10V13O15]"));
  site.Run();
  EXPECT_THAT(site.Delivered(), ElementsAre("5559990001:NAME2[][]", "5550000001:[GREMIO][]",
                                            "5550000002:[][]", "5550000003:[0000000003][]"));
}

TEST(Delivery, TheCapCountsTheWholeRunAndOnlyAsFifteenDigits) {
  for (const auto& [cap, sent] : {std::pair("000000000000003", 3), {"              3", 4}}) {
    Institution site;
    site.config.MessageCap = Text<15>(cap);
    site.AddClients(2);
    site.Add(Campaign("A"));
    site.Add(Campaign("B"));
    site.Run();
    EXPECT_THAT(site.Delivered(), SizeIs(sent));
  }
}

TEST(Delivery, ABlankTextIsSentOnEveryRunAndNeverRecorded) {
  Institution site("Q");
  site.AddClients(1);
  site.Add(Campaign("BLANK", ""));
  site.Run();
  site.Run();
  EXPECT_THAT(site.Delivered(), SizeIs(2));
  EXPECT_THAT(site.Reached(), IsEmpty());
}

TEST(Delivery, ACompanyInheritsNothingFromTheLastRun) {
  for (const Job job : {Job::kDelivery, Job::kLoans}) {
    Institution site("Q");
    CompanyRatingRecord ratings{"0001", {}, {}, {}};
    ratings.Ratings[0].Name = "NORMAL";
    site.Add(kOcrea436, ratings);
    site.Run(job);

    ClientRecord client = Client(1);
    LoanRecord loan = Loan(1);
    SmsCampaign plain = Campaign("PLAIN");
    SmsCampaign rated = Campaign("RATED");
    rated.RatingFlags[0] = "S";
    site.common.CompanyCode = client.Company = loan.Company = plain.Company = rated.Company =
        "0002";
    site.Add(client), site.Add(loan), site.Add(plain), site.Add(rated);
    site.Add(kOcrea03, {"0002", loan.CodeA, loan.CodeB, {}});
    site.Add(kLoanRatings, {loan.Identity(), "NORMAL"});
    site.Run(job);

    EXPECT_THAT(site.Delivered(), IsEmpty()) << "without a configuration it records, and no more";
    ASSERT_THAT(site.History(job), SizeIs(1));
    EXPECT_EQ(site.History(job)[0].CampaignId, "PLAIN");
  }
}

TEST(Screen, FollowsEachClientAndLoan) {
  Institution site;
  ClientRecord refuses = Client(1);
  refuses.ContactFlag = "N";
  site.Add(refuses), site.Add(Client(2)), site.Add(Loan(1)), site.Add(Loan(2));
  site.Add(Campaign("A")), site.Add(LoanCampaign("B"));
  site.Run();

  // Campaign, refresh code, reviewed, discarded, sent, result code, client, loan.
  Strings shown;
  for (const ProgressDataBlock& s : site.screens) {
    const Text<1> gap;
    shown.emplace_back(Join(s.CampaignText.Head<2>(), s.RefreshCode, gap, s.ReviewedCount.Tail<1>(),
                            s.DiscardedCount.Tail<1>(), s.SentCount.Tail<1>(), gap, s.ResultCode,
                            gap, s.ClientText.Head<6>(), s.LoanText)
                           .trimmed());
  }
  EXPECT_THAT(shown, ElementsAre("  0 000 000", "A 1 000 000", "A 2 010 000", "A 1 110 000 NAME2",
                                 "A 2 120 000 NAME2", "A 1 121 000 NAME2", "B 1 000 099 NAME2",
                                 "B 1 010 099 NAME2", "B 1 110 099 NAME2 01-0002 2026/000001",
                                 "B 2 120 099 NAME2 01-0002 2026/000001",
                                 "B 1 121 099 NAME2 01-0002 2026/000001"));
}

}  // namespace
}  // namespace stel
