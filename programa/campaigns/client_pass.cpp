// The pass of a campaign without loan criteria: one message to each client who is selected.

#include "programa/campaigns/client_in_hand.h"
#include "programa/campaigns/pass.h"

namespace stel {
namespace {

Verdict ClientFilterChain(const Pass& pass, ClientInHand& client) {
  const ClientRecord& record = client.record();
  const auto show = [&] {
    pass.run.screen.NoteClient(record);
    return pass.run.screen.ShowClientProgress();
  };
  // clang-format off
  return FirstObjection(
      [&] { return pass.WithinRun(record.Company); },
      [&] { return Require(!client.RefusesContact(), Verdict::kDiscardShownAsSelected); },
      show,
      [&] { return Require(pass.client_list.Admits(record.MemberNo), Verdict::kDiscardShownAsSelected); },
      [&] { return client.ReadStatusAndName(); },
      [&] { return client.OnCampaignClientList(Verdict::kDiscardShownAsSelected); },
      [&] { return client.InGoodStanding(); },
      [&] { return client.HasPhone(); },
      [&] { return client.PassesFieldTest(); },
      [&] { return client.NotYetSent(); },
      [&] { return client.FitsProfile(); });
  // clang-format on
}

}  // namespace

Verdict ClientPass(const Pass& pass) {
  ProgramCaller& programs = pass.run.programs;
  auto record = LowestRecordOf<ClientRecord>(pass.run.common.CompanyCode);
  const auto examine = [&] {
    ClientInHand client(pass, record);
    return FirstObjection([&] { return ClientFilterChain(pass, client); },
                          [&] { return client.Send({}); });
  };
  return pass.Scan([&] { return programs.GetFrom(kOclia01, record); },
                   [&] { return programs.GetNext(kOclia01, record); }, examine);
}

}  // namespace stel
