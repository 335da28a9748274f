/*
 * Builds records for company 0001, runs the campaign generators over them in a temporary root and
 * reads back the history, messages and screen errors they leave. A test adds records and adjusts
 * `config` first, then calls `Run`, which stores `config` the first time; changes made to it later
 * do not reach the stored record. Delivery's history is read from the shared campaign files and
 * that of the two loan jobs from the work copies, so campaigns and their lists are written to
 * both. Calls to other programs pass through one hook, where a test can watch them or make them
 * fail.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/siblings/sibling_files.h"
#include "programa/access/files/envios.h"
#include "programa/access/files/stela09.h"
#include "programa/access/files/stela35.h"
#include "programa/access/files/stela36.h"
#include "programa/campaigns/generator_profiles.h"
#include "programa/services/client_programs.h"
#include "programa/services/savings_programs.h"
#include "programa/services/screen_records.h"
#include "programa/stel.h"
#include "tests/support/installation.h"
#include "tests/support/sql_database.h"

namespace stel {

using Strings = std::vector<std::string>;

enum class Job { kDelivery, kLoans, kLoansAndSavings };

inline constexpr auto kConfigs = AsCalled<SmsConfig, kStela09>();
inline constexpr auto kSentMessages = AsCalled<EnvioRow, kEnvios>();
inline constexpr auto kSavingsCodes = AsCalled<CampaignSavingsEntry, kStela35>();
inline constexpr auto kSavingsStates = AsCalled<CampaignSavingsStates, kStela36>();

// Records of company 0001 that pass every test which a campaign makes unasked.

inline PhoneNumber PhoneOf(unsigned member) { return Join(Text<3>("555"), Digits<7>(member)); }

// The member number also feeds the phone and the other codes, so different members do not share
// them. `StatusKey` is the narrowest, with room for five digits.
inline ClientRecord Client(unsigned member) {
  ClientRecord client;
  client.Company = "0001";
  client.MemberNo = Digits<8>(member);
  client.Name = Text<40>("NAME" + std::to_string(member));
  client.ScreenText = client.Name.Head<35>();
  client.ReferenceDate = "20100101";
  client.BirthDate = "19900316";
  client.ClientKind = client.ClientType = "1";
  client.BranchCode = "001";
  client.ClientCode = Digits<10>(member);
  client.StatusKey = Digits<5>(member);
  client.ListCode = Digits<7>(member);
  client.TestField = "001";
  client.Phone1 = PhoneOf(member);
  return client;
}

// `LoanCode` is member times ten plus number: member 3 with number 2 gives 32. Keep `number` below
// 10, since member 1 with number 11 gives 21, the code of member 2 with number 1. The due date
// falls five days after the process date that `Institution` sets.
inline LoanRecord Loan(unsigned member, unsigned number = 1) {
  LoanRecord loan;
  loan.Company = "0001";
  loan.MemberNo = Digits<8>(member);
  loan.ScanCode = "00";
  loan.CodeA = "01";
  loan.CodeB = "0002";
  loan.RefA = "2026";
  loan.RefB = Digits<6>(number);
  loan.DueDate = "20260320";
  loan.ProductCode = "101";
  loan.LoanCode = Digits<10>(member * 10 + number);
  return loan;
}

// The row takes the loan's identity as it is now, so change the identifying fields of a loan
// before making its installments.
inline InstallmentRow Installment(const LoanRecord& loan, unsigned number, const Date& date,
                                  std::int64_t capital, std::int64_t interest = 0) {
  InstallmentRow row;
  row.Loan = loan.Identity();
  row.Number = Digits<7>(number);
  row.Date = date;
  row.State = "0";
  row.Amount1 = Amount(capital);
  row.Amount2 = Amount(interest);
  return row;
}

// The values go in by position, so this depends on the order of the record's fields.
inline SavingsAccountRecord Account(unsigned member, unsigned number = 1) {
  return {"0001", Digits<8>(member), "00", "1001", "2024", Digits<8>(number), {}, "20260320", {}};
}

// The default id is the one that `List` and `AdmitSavingsStates` write, so a campaign under
// another id gets nothing from them.
inline SmsCampaign Campaign(const Text<40>& id = "HELLO", const Text<280>& text = "Hola N40") {
  SmsCampaign campaign;
  campaign.Company = "0001";
  campaign.CampaignId = id;
  campaign.MessageText = text;
  return campaign;
}

// Both scans together are all loans.
inline SmsCampaign LoanCampaign(const Text<40>& id = "HELLO", const Text<280>& text = "Hola N40") {
  SmsCampaign campaign = Campaign(id, text);
  campaign.LoanScanA = campaign.LoanScanB = "S";
  return campaign;
}

// An installation to run the real generators in, on Sunday 15 March 2026. It delivers to a text
// file unless told otherwise, and the test is its screen.
struct Institution : Installation {
  explicit Institution(Text<1> mode = "T") {
    common.ProcessDate = "20260315";
    outside.clock = {"20260315", "10203040"};
    // The screen is recorded before `intercept` is asked, so it is kept even when a test breaks
    // the screen program. That program always counts as served and never reaches the platform. The
    // lambda holds `this`, so the object must stay where it was built.
    outside.on_call = [this](std::string_view program, Arguments arguments) {
      if (program == kScreenRunTime) screens.push_back(RecordAt<ProgressDataBlock>(arguments[1]));
      return (intercept && intercept(program, arguments)) || program == kScreenRunTime;
    };
    config.Company = "0001";
    config.Separator = ";";
    config.DeliveryMode = mode;
    // Mode S creates the database here, which also points ODBC at it. Other modes name a file on
    // drive C, which `Output` reads as `C/OUT.TXT` under the root.
    config.DataSource = Text<42>(mode == "S" ? sql.emplace().name : R"(C:\OUT.TXT)");
    config.DefaultName = "SOCIO";
    // The same codes that `Loan` puts in `CodeA` and `CodeB`.
    Add(kOcrea03, {"0001", "01", "0002", {}});
  }

  template <typename Record>
  void Add(const KeyedProgram<Record>& file, Record record) {
    outside.Release(file.name);  // A generator may have left it open for reading only.
    // A failed assertion leaves just this function; the test itself goes on, marked as failed.
    ASSERT_TRUE(programs.Insert(file, record).found()) << file.name;
  }
  void Add(const ClientRecord& client) { Add(kOclia01, client); }
  void Add(const LoanRecord& loan) { Add(kOcrea38, loan); }
  void Add(const InstallmentRow& row) { Add(kInstallmentPlans, row); }
  void Add(const SavingsAccountRecord& account) { Add(kOcema05, account); }

  // For all three generators.
  void Add(const SmsCampaign& campaign) {
    Add(std::get<0>(kSharedFiles.campaigns), campaign);
    Add(std::get<1>(kWorkCopies.campaigns), SmsCampaignCopy(campaign));
  }
  // The member pointer picks the same list in both sets of files.
  template <typename Entry, std::size_t N>
  void List(KeyedProgram<Entry> CampaignFiles::*list, const Text<N>& code) {
    for (const CampaignFiles* files : {&kSharedFiles, &kWorkCopies}) {
      Add(files->*list, {"0001", "HELLO", code, {}});
    }
  }

  void AddClients(unsigned count) {
    for (unsigned member = 1; member <= count; ++member) Add(Client(member));
  }

  void AdmitSavingsStates(std::string_view codes = "V", const Text<4>& company = "0001") {
    // The company takes bytes 0 to 3, the campaign id 4 to 43, and the codes start at 44. Padding
    // to 105 leaves 61 bytes for codes; longer ones are cut.
    const std::string row =
        Padded(std::string(company.view()) + Padded("HELLO", 40).append(codes), 105);
    CampaignSavingsStates states;
    std::ranges::copy(row, BytesOf(states).begin());
    Add(kSavingsStates, states);
  }

  void WriteExternal(const std::string& name, std::string_view content) const {
    WriteFile(root / "C/karu/Externos" / name, content);
  }

  // Every call of the program from now on, or of one of its operations, fails.
  void Break(const std::string& name, std::optional<Operation> operation = std::nullopt,
             Status status = Status::kIoError) {
    // This replaces any earlier `intercept`, so one breakage is in force at a time. The second
    // argument is read as an operation code just when an operation was given, and the status goes
    // into the third argument from the end.
    intercept = [=, this](std::string_view program, Arguments arguments) {
      if (!EqualIgnoringCase(program, name) ||
          (operation && OperationOf(RecordAt<OperationCode>(arguments[1])) != operation)) {
        return false;
      }
      RecordAt<ReturnStatus>(arguments.last(3)[0]) = CodeOf(status);
      common.MessageText = Text<200>(name + " is broken");
      return true;
    };
  }

  void StoreConfig() {
    // `exchange` returns the old flag, so the first call stores and later ones do nothing. A test
    // that sets `configured` itself runs without this insert.
    if (!std::exchange(configured, true)) Add(kConfigs, config);
  }

  void Run(Job job = Job::kDelivery) {
    StoreConfig();
    screens.clear();
    if (job == Job::kDelivery) ENVIEMENSAJES(&common, &phones[0], &phones[1], &phones[2]);
    if (job == Job::kLoans) ENVIAMENSAJES(&common);
    if (job == Job::kLoansAndSavings) VORAVORURARIRE(&common, nullptr);
  }

  // Pass the job that was run, or the rows come from the other set of files.
  std::vector<ContactHistoryRow> History(Job job = Job::kDelivery) {
    std::vector<ContactHistoryRow> rows;
    const CampaignFiles& files = job == Job::kDelivery ? kSharedFiles : kWorkCopies;
    for (std::string& row : Records(files.history))
      rows.push_back(RecordAt<ContactHistoryRow>(Bytes(row)));
    return rows;
  }

  // The members that the history has rows for.
  std::vector<unsigned> Reached(Job job = Job::kDelivery) {
    // A member with two rows appears twice.
    std::vector<unsigned> members;
    for (const ContactHistoryRow& row : History(job))
      members.push_back(*ParseDigits(row.MemberNo.view()));
    return members;
  }

  Strings Output() const { return Lines(ReadFile(root / "C/OUT.TXT")); }

  // "number:text" of each message that the channel holds.
  Strings Delivered() {
    // Having a database decides this, not the delivery mode in `config`.
    if (sql) return sql->Query("SELECT rtrim(Envios_Cel) || ':' || rtrim(Envios_Msg) FROM Envios");
    Strings messages;
    const auto add = [&](std::string_view phone, std::string_view text) {
      messages.push_back(std::string(TrimRight(phone)).append(":").append(TrimRight(text)));
    };
    for (const std::string& row : Records(kSentMessages))
      add(row.substr(0, 15), row.substr(45, 280));
    for (const std::string& line : Output()) {
      const std::size_t entry = line.find("ENVIAR|");
      if (config.DeliveryMode == "T") add(line.substr(0, 15), line.substr(16, 140));
      if (config.DeliveryMode == "X" && entry != std::string::npos) {
        // The phone follows the seven characters of the marker, and the text starts 19 after the
        // marker and stops 21 before the end of the line. With the marker at 0 in a line of 60,
        // the text is the 20 characters from 19.
        add(line.substr(entry + 7, 10), line.substr(entry + 19, line.size() - entry - 19 - 21));
      }
    }
    return messages;
  }

  // The error texts that the last run showed.
  Strings Errors() const {
    Strings errors;
    for (const ProgressDataBlock& screen : screens) {
      // Repeats in a row count once, even with error-free screens between them: A, A, B, A gives
      // A, B, A.
      if (screen.ErrorMark != "0" &&
          (errors.empty() || errors.back() != screen.MessageLine.trimmed())) {
        errors.emplace_back(screen.MessageLine.trimmed());
      }
    }
    return errors;
  }

  // No file, list, connection or transaction is left.
  void ExpectNothingLeftOpen() {
    EXPECT_TRUE(platform.files().idle());
    EXPECT_FALSE(platform.sql().connected());
    PositionBlock position;
    Word length;
    // An abort answered with "no transaction" shows that none was open.
    EXPECT_EQ(platform.records().Execute({Operation::kAbort, position, {}, length, {}, 0}),
              Status::kNoTransaction);
  }

  std::optional<SqliteDataSource> sql;
  SmsConfig config;  // Stored at the first run.
  bool configured = false;
  std::array<PhoneNumber, 3> phones = {"5559990001"};
  std::vector<ProgressDataBlock> screens;
  std::function<bool(std::string_view program, Arguments arguments)> intercept;
};

}  // namespace stel
