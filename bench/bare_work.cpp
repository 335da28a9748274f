/*
 * Walks the clients or the loans of a store in key order, does a fixed set of reads for each, and
 * inserts a history row for each one selected. ClientSteps holds the reads and the insert that the
 * passes share, and ClientCampaign is the walk over clients, with the delivery passed in.
 * Selection looks for the client's phones in the same history that the pass is writing, so a phone
 * recorded earlier in a pass rules out later clients or loans that have it.
 */
#include "bench/bare_work.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "bench/bare_sqlite.h"
#include "bench/population.h"
#include "platform/file_descriptor.h"
#include "programa/access/files/envios.h"
#include "programa/access/files/stela07.h"
#include "programa/services/credit_programs.h"

namespace stel {
namespace {

// What every pass does for a client.
class ClientSteps {
 public:
  ClientSteps(BareDatabase& database, std::string_view history)
      : statuses_(database.Table("OCLIA12")),
        names_(database.Table("OCLIA19")),
        history_(database.Table(history)) {}

  // Only the history decides; the status and the name are read and not looked at. A client that is
  // selected costs four reads, as the second phone is looked up only when the first is not found.
  bool IsSelected(const ClientRecord& client) {
    statuses_.GetEqual(Join(kCompany, client.StatusKey).view(), BytesOf(status_));
    names_.GetEqual(Join(kCompany, client.ClientCode).view(), BytesOf(name_));
    return !WasSent(client.Phone1) && !WasSent(client.Phone2);
  }

  // Sets these fields anew for each client, because WasSent reads the rows it finds into the same
  // `row_`.
  void Record(const ClientRecord& client, const Text<16>& reference = {}) {
    row_.Company = kCompany;
    row_.MemberNo = client.MemberNo;
    row_.LoanRef = reference;
    row_.Text = kCampaignText;
    row_.CampaignId = kCampaignId;
    row_.Phone = client.Phone1;
    history_.Insert(ViewOf(row_));
  }

 private:
  bool WasSent(const PhoneNumber& phone) {
    return history_.GetEqual(ViewOf(ContactKey{kCompany, kCampaignId, phone}), BytesOf(row_),
                             ContactKey::kKeyNumber);
  }

  BareTable& statuses_;
  BareTable& names_;
  BareTable& history_;
  ClientStatusRecord status_;
  ClientNameRecord name_;
  ContactHistoryRow row_;
};

template <typename Deliver>
std::uint32_t ClientCampaign(BareDatabase& database, Deliver deliver) {
  BareTable& clients = database.Table("OCLIA01");
  ClientSteps steps(database, "STELA07");
  std::uint32_t sent = 0;
  ClientRecord client;
  // The company code alone is a prefix of the first key, so the walk starts at the company's first
  // client. GetNext takes its position from the key in `client`, which must therefore stay
  // unchanged within the loop.
  for (bool found = clients.GetFrom(kCompany.view(), BytesOf(client)); found;
       found = clients.GetNext(BytesOf(client))) {
    if (!steps.IsSelected(client)) continue;
    // Delivered before it is recorded: if the delivery throws, the client has no history row.
    deliver(client);
    steps.Record(client);
    ++sent;
  }
  return sent;
}

}  // namespace

std::uint32_t BareQueueCampaign(const std::filesystem::path& folder) {
  BareDatabase database(folder);
  BareTable& directory = database.Table("STELA23");
  BareTable& messages = database.Table("ENVIOS");
  // One transaction holds the messages and the history, with the write lock taken at the start. An
  // exception skips the COMMIT, and closing the connection then rolls everything back.
  database.Execute("BEGIN IMMEDIATE");
  EnvioRow row;
  const std::uint32_t sent = ClientCampaign(database, [&](const ClientRecord& client) {
    row.Cel = client.Phone1;
    directory.GetEqual(Join(kCompany, row.Cel).view(), BytesOf(row.Pro));
    messages.Insert(ViewOf(row));
  });
  database.Execute("COMMIT");
  return sent;
}

std::uint32_t BareTextCampaign(const std::filesystem::path& folder) {
  BareDatabase database(folder);
  FileDescriptor output(
      ::open((folder / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!output.is_open()) throw std::runtime_error("cannot open the output file");
  std::string line;
  // No transaction is opened here, so each history row is committed by itself, after its line has
  // been written.
  const std::uint32_t sent = ClientCampaign(database, [&](const ClientRecord& client) {
    // With the system before its row, one write a line.
    line.assign(Text<176>(client.Phone1).view()).push_back('\n');
    if (!output.WriteAll(line)) throw std::runtime_error("cannot write the output file");
  });
  // The library makes sure that the file is on the disk when it closes it.
  if (::fdatasync(output.get()) != 0 || !output.Close())
    throw std::runtime_error("cannot close the output file");
  return sent;
}

std::uint32_t BareLoanPass(const std::filesystem::path& folder) {
  BareDatabase database(folder);
  BareTable& loans = database.Table("OCREA38");
  BareTable& clients = database.Table("OCLIA01");
  BareTable& branches = database.Table("SCONA05");
  BareTable& codes = database.Table("STELA21");
  BareTable& loan_codes = database.Table("STELA10");
  BareTable& products = database.Table("OCREA03");
  BareTable& plans = database.Table("OCRER596");
  ClientSteps steps(database, "STELA26");

  std::uint32_t sent = 0;
  LoanRecord loan;
  ClientRecord client;
  BranchRecord branch;
  CreditProductRecord product;
  InstallmentRow row;
  Text<45> entry;
  for (bool found = loans.GetFrom(kCompany.view(), BytesOf(loan)); found;
       found = loans.GetNext(BytesOf(loan))) {
    // The order matters: the loan gives the member number, and the client found by it gives the
    // codes for the next two reads.
    clients.GetEqual(Join(kCompany, loan.MemberNo).view(), BytesOf(client));
    branches.GetEqual(Join(kCompany, client.BranchCode).view(), BytesOf(branch));
    codes.GetEqual(Join(kCompany, client.ClientCode).view(), BytesOf(entry));
    if (steps.IsSelected(client)) {
      loan_codes.GetFrom(Join(kCompany, kCampaignId).view(), BytesOf(entry));
      products.GetEqual(Join(kCompany, loan.CodeA, loan.CodeB).view(), BytesOf(product));
      // Reads on until a row belongs to another loan or none is left. A loan with twelve
      // installments takes thirteen reads: one GetFrom and twelve GetNext, the last of which goes
      // past its end.
      bool more = plans.GetFrom(loan.Identity().view(), BytesOf(row));
      while (more && row.Loan == loan.Identity()) more = plans.GetNext(BytesOf(row));
      steps.Record(client, loan.Reference());
      ++sent;
    }
    // Reads the loan again into the same buffer. Its key stays the same, so GetNext goes on from
    // the right place.
    loans.GetEqual(Join(kCompany, loan.MemberNo, loan.ScanCode, loan.Reference()).view(),
                   BytesOf(loan));
  }
  return sent;
}

}  // namespace stel
