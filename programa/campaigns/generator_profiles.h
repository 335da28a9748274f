// What sets the three generators apart. Everything else they do alike.
#pragma once

#include <string_view>
#include <variant>

#include "programa/access/files/stela18.h"
#include "programa/access/files/stela19.h"
#include "programa/access/files/stela24.h"
#include "programa/access/files/stela25.h"
#include "programa/access/files/stela26.h"
#include "programa/access/files/stela27.h"
#include "programa/access/files/stela28.h"
#include "programa/access/files/stela29.h"

namespace stel {

struct CampaignFiles {
  std::variant<KeyedProgram<SmsCampaign>, KeyedProgram<SmsCampaignCopy>> campaigns;
  KeyedProgram<ContactHistoryRow> history;
  KeyedProgram<CampaignProductEntry> product_list;
  KeyedProgram<CampaignLoanEntry> loan_list;
  KeyedProgram<CampaignClientEntry> client_list;
};

inline constexpr CampaignFiles kSharedFiles{
    AsCalled<SmsCampaign, kStela08>(), AsCalled<ContactHistoryRow, kStela07>(),
    AsCalled<CampaignProductEntry, kStela18>(), AsCalled<CampaignLoanEntry, kStela19>(),
    AsCalled<CampaignClientEntry, kStela24>()};

inline constexpr CampaignFiles kWorkCopies{
    AsCalled<SmsCampaignCopy, kStela25>(), AsCalled<ContactHistoryRow, kStela26>(),
    AsCalled<CampaignProductEntry, kStela27>(), AsCalled<CampaignLoanEntry, kStela28>(),
    AsCalled<CampaignClientEntry, kStela29>()};

// Whose contact flag counts when a loan or an account is examined. The client pass tests
// everyone's.
enum class ContactFlagTest { kEveryClient, kOnlyBeforeCutoff };

enum class LoanMessagesTo {
  kTheClient,
  kTheCallersNumbers,  // One loan's text to each of them, and then the pass ends.
};

// What becomes of a loan whose credit product cannot be read.
enum class WithoutProduct { kReportAndPassOver, kRecordAnyway };

struct GeneratorProfile {
  const CampaignFiles& files;

  // Loads the libraries that this takes, reads the company's SmsConfig, obeys its cap, and hands
  // the messages to its channel.
  bool delivers = false;

  // Without a screen, no failure is shown at all.
  bool shows_progress = false;

  // The program id of the run's activity-log record; empty for no such record.
  std::string_view log_id = {};

  ContactFlagTest contact_flag;
  LoanMessagesTo loan_messages_to;
  WithoutProduct without_product;

  // What follows the company in the key of its run parameters. A host may ignore it.
  Text<3> run_parameter_suffix = {};

  // Whether a run-date limit of blanks means no limit, as zeros do, or a limit long past.
  bool blank_date_limit_is_none = false;

  bool reads_days_since_loan_date = false;

  // Runs with today's date in place of the caller's process date.
  bool runs_on_todays_date = false;

  bool has_savings_pass = false;
};

// ENVIEMENSAJES
inline constexpr GeneratorProfile kDeliveryGenerator{
    .files = kSharedFiles,
    .delivers = true,
    .shows_progress = true,
    .contact_flag = ContactFlagTest::kEveryClient,
    .loan_messages_to = LoanMessagesTo::kTheCallersNumbers,
    .without_product = WithoutProduct::kReportAndPassOver,
    .run_parameter_suffix = "000",
};

// ENVIAMENSAJES
inline constexpr GeneratorProfile kLoanGenerator{
    .files = kWorkCopies,
    .log_id = kLoanGeneratorId,
    .contact_flag = ContactFlagTest::kOnlyBeforeCutoff,
    .loan_messages_to = LoanMessagesTo::kTheClient,
    .without_product = WithoutProduct::kRecordAnyway,
    .blank_date_limit_is_none = true,
};

// VORAVORURARIRE
inline constexpr GeneratorProfile kLoanAndSavingsGenerator{
    .files = kWorkCopies,
    .log_id = kLoanAndSavingsGeneratorId,
    .contact_flag = ContactFlagTest::kEveryClient,
    .loan_messages_to = LoanMessagesTo::kTheClient,
    .without_product = WithoutProduct::kRecordAnyway,
    .blank_date_limit_is_none = true,
    .reads_days_since_loan_date = true,
    .runs_on_todays_date = true,
    .has_savings_pass = true,
};

}  // namespace stel
