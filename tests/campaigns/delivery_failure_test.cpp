// What ENVIEMENSAJES does when a call fails.

#include <gmock/gmock.h>

#include "tests/support/institution.h"

namespace stel {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

// Two campaigns for two members: four messages if all goes well.
struct TwoByTwo : Institution {
  explicit TwoByTwo(Text<1> mode) : Institution(mode) {
    AddClients(2);
    Add(Campaign("A"));
    Add(Campaign("B"));
  }

  void FailNth(std::string action, int n) {
    outside.fails = [action = std::move(action), n](std::string_view asked) mutable {
      return asked == action && --n == 0;
    };
  }

  void SetErrorFlagMeanwhile() {
    intercept = [this](std::string_view program, Arguments) {
      if (program == "OCLIA01") common.ErrorFlag = "1";
      return false;
    };
  }
};

struct Case {
  const char* what;
  Text<1> mode;
  void (*arrange)(TwoByTwo&);
  std::size_t delivered;
  std::size_t recorded;
  const char* error;
  const char* then_error = nullptr;
};

const Case kCases[] = {
    {"no such folder", "T", [](TwoByTwo& s) { s.config.DataSource = R"(C:\NO\OUT.TXT)"; }, 0, 0,
     R"(Cannot open the output file "C:\NO\OUT.TXT")"},
    {"a record refused", "T", [](TwoByTwo& s) { s.FailNth("write output", 2); }, 1, 1,
     "Cannot write"},
    {"the header refused", "X", [](TwoByTwo& s) { s.FailNth("write output", 1); }, 0, 0,
     "Cannot write"},
    {"an entry refused", "X", [](TwoByTwo& s) { s.FailNth("write output", 6); }, 1, 1,
     "Cannot write"},
    {"the close fails", "T", [](TwoByTwo& s) { s.FailNth("close output", 1); }, 4, 4,
     "Cannot close"},

    {"no connection", "S", [](TwoByTwo& s) { s.config.DataSource = "nowhere"; }, 0, 0,
     "Data source name not found"},
    {"no table", "S",
     [](TwoByTwo& s) {
       s.sql->Query("DROP TABLE Envios; CREATE TABLE Envios (Envios_Cel, Envios_Msg)");
     },
     0, 0, "Envios_Pro"},
    {"a row refused", "S", [](TwoByTwo& s) { s.FailNth("execute", 3); }, 0, 0,
     "The database is gone"},
    {"the commit fails", "S", [](TwoByTwo& s) { s.FailNth("commit", 1); }, 0, 0,
     "The database is gone"},
    {"the disconnect fails", "S", [](TwoByTwo& s) { s.FailNth("disconnect", 1); }, 4, 4,
     "The database is gone"},
    {"the caller's error flag", "S", [](TwoByTwo& s) { s.common.ErrorFlag = "1"; }, 0, 0,
     "error flag"},
    {"the error flag set meanwhile", "S", [](TwoByTwo& s) { s.SetErrorFlagMeanwhile(); }, 0, 0,
     "error flag"},
    {"no system transaction to join", "S", [](TwoByTwo& s) { s.Break("TRANSAC"); }, 0, 0,
     "TRANSAC is broken"},
    {"the history's end fails after the commit", "S",
     [](TwoByTwo& s) { s.Break("TRANSAC", Operation::kEnd); }, 4, 0, "TRANSAC is broken",
     "4 messages were delivered and are not in the contact history"},
    {"each row on its own without a transaction", "S",
     [](TwoByTwo& s) { s.SetErrorFlagMeanwhile(), s.common.TransactionMode = "2"; }, 4, 4,
     "error flag"},

    {"no begin", "Q", [](TwoByTwo& s) { s.Break("TRANSAC"); }, 0, 0, "TRANSAC is broken"},
    {"no end", "Q", [](TwoByTwo& s) { s.Break("TRANSAC", Operation::kEnd); }, 0, 0,
     "TRANSAC is broken"},
    {"a message refused", "Q", [](TwoByTwo& s) { s.Break("ENVIOS", Operation::kInsert); }, 0, 0,
     "ENVIOS is broken"},
    {"refused without a word", "Q",
     [](TwoByTwo& s) {
       s.Break("ENVIOS", Operation::kInsert, Status::kNotOpen), s.common.TransactionMode = "2";
     },
     0, 0, "ENVIOS: unexpected status 3"},
    {"no phone directory", "Q", [](TwoByTwo& s) { s.Break("STELA23"); }, 0, 0, "STELA23 is broken"},
    {"the error flag aborts", "Q", [](TwoByTwo& s) { s.SetErrorFlagMeanwhile(); }, 0, 0,
     "error flag"},
    {"unless there is no transaction", "Q",
     [](TwoByTwo& s) { s.SetErrorFlagMeanwhile(), s.common.TransactionMode = "2"; }, 4, 4,
     "error flag"},

    {"no ratings", "Q", [](TwoByTwo& s) { s.Break("OCREA436"); }, 0, 0, "OCREA436 is broken"},
    {"no configuration", "Q", [](TwoByTwo& s) { s.Break("STELA09", Operation::kGetEqual); }, 0, 0,
     "STELA09 is broken"},
    {"no run parameters", "Q", [](TwoByTwo& s) { s.Break("OPERA72"); }, 0, 0, "OPERA72 is broken"},
    {"the loop ends, the run commits", "Q",
     [](TwoByTwo& s) { s.Break("STELA08", Operation::kGetNext); }, 2, 2, "STELA08 is broken"},
    {"each pass ends by itself", "S", [](TwoByTwo& s) { s.Break("OCLIA01", Operation::kGetNext); },
     2, 2, "OCLIA01 is broken"},
    {"a status read marks the error too", "T", [](TwoByTwo& s) { s.Break("OCLIA12"); }, 0, 0,
     "OCLIA12 is broken"},
    {"no history stops no message", "T",
     [](TwoByTwo& s) { s.Break("STELA07", Operation::kInsert); }, 4, 0, "STELA07 is broken"},
};

TEST(DeliveryFailure, IsShownAndRecordsNothingThatWasNotDelivered) {
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.what);
    TwoByTwo site(test.mode);
    test.arrange(site);
    site.Run();
    site.intercept = nullptr;
    if (test.then_error == nullptr) {
      EXPECT_THAT(site.Errors(), ElementsAre(HasSubstr(test.error)));
    } else {
      EXPECT_THAT(site.Errors(), ElementsAre(HasSubstr(test.error), HasSubstr(test.then_error)));
    }
    site.ExpectNothingLeftOpen();
    EXPECT_THAT(site.Delivered(), SizeIs(test.delivered));
    EXPECT_THAT(site.History(), SizeIs(test.recorded));
    if (test.mode == "X") {
      EXPECT_EQ(site.Output().back(), "</configuration>");
    }
  }
}

TEST(DeliveryFailure, NoReportPushesAnotherOffTheScreen) {
  TwoByTwo site("T");
  site.Break("STELA08", Operation::kGetNext);
  site.FailNth("close output", 1);
  site.Run();
  EXPECT_THAT(site.Errors(), ElementsAre("STELA08 is broken", HasSubstr("Cannot close")));
}

TEST(DeliveryFailure, ALoanWithoutItsProductIsReportedAndPassedOver) {
  Institution site;
  site.AddClients(2);
  LoanRecord orphan = Loan(1);
  orphan.CodeB = "0009";
  site.Add(orphan), site.Add(Loan(2)), site.Add(LoanCampaign());
  site.Run();
  EXPECT_THAT(site.Errors(), ElementsAre("Producto de creditos no esta registrado"));
  EXPECT_THAT(site.Delivered(), ElementsAre("5559990001:Hola NAME2"));
}

TEST(DeliveryFailure, APlanThatCannotBeReadWholeGivesNoAmount) {
  Institution site;
  site.AddClients(1);
  LoanRecord loan = Loan(1);
  loan.InstallmentCount = "0002";
  site.Add(loan), site.Add(LoanCampaign("DEBT", "V13"));
  for (const unsigned number : {1, 2}) site.Add(Installment(loan, number, "20260101", 100));
  site.Break(std::string(kInstallmentPlans.name), Operation::kGetNext);
  site.Run();
  EXPECT_THAT(site.Delivered(), IsEmpty());
}

TEST(DeliveryFailure, ARatingThatCannotBeReadMatchesNoName) {
  Institution site;
  SmsCampaign campaign = Campaign();
  campaign.RatingFlags[4] = "S";
  site.Add(Client(1)), site.Add(Loan(1)), site.Add(campaign);
  site.Break(std::string(kLoanRatings.name));
  site.Run();
  EXPECT_THAT(site.Delivered(), IsEmpty());
}

TEST(DeliveryFailure, ABrokenScreenEndsTheJobAndStillClosesTheChannel) {
  for (const auto& [mode, kept] : {std::pair("X", 1), {"Q", 0}, {"S", 0}}) {
    TwoByTwo site{Text<1>(mode)};
    site.intercept = [&](std::string_view program, Arguments arguments) {
      if (program == kScreenRunTime && site.screens.back().SentCount.value() == 1) {
        auto& control = RecordAt<ProgressControlBlock>(arguments[0]);
        control.ErrorNumber = Word(18);
        control.ErrorDetail2 = Word(300);
      }
      return false;
    };
    site.Run();
    EXPECT_THAT(site.outside.console,
                ElementsAre("DS ERROR NO:   00018", "Error Details(1) :   00000",
                            "Error Details(2) :   00300"));
    site.ExpectNothingLeftOpen();
    EXPECT_THAT(site.Delivered(), SizeIs(kept));
    EXPECT_THAT(site.History(), SizeIs(kept));
  }
}

}  // namespace
}  // namespace stel
