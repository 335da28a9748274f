#pragma once

#include <optional>

#include "programa/campaigns/message_template.h"
#include "programa/campaigns/pass.h"
#include "programa/services/client_programs.h"

namespace stel {

// One client, what has been read about them, and the tests that all passes put them to. It is made
// anew for each client, so that nobody's message can hold another's data.
class ClientInHand {
 public:
  // A client that a scan has read.
  ClientInHand(const Pass& pass, const ClientRecord& record) : pass_(pass), record_(record) {}

  // A client that a loan or an account names; see Read.
  ClientInHand(const Pass& pass, const Text<4>& company, const Text<8>& member_no);

  const ClientRecord& record() const { return record_; }
  bool Is(const Text<4>& company, const Text<8>& member_no) const {
    return record_.Company == company && record_.MemberNo == member_no;
  }

  // A client that is not found has no telephone, and so gets no message.
  Answer Read() { return pass_.run.programs.GetEqual(kOclia01, record_); }

  bool RefusesContact() const { return record_.ContactFlag == "N"; }

  // The contact flag and the SMS member list, for the client of a loan or an account. Asked again,
  // it gives the same verdict without a read.
  Verdict MemberCheck();

  Verdict OnCampaignClientList(Verdict discard) const;

  // The status record, and the name record if there is a status.
  Verdict ReadStatusAndName();

  // For a loan or an account: the branch, those two, and the client's code if there is a name.
  Verdict ReadDetails(const Text<3>& branch_code);

  Verdict HasPhone() const;
  Verdict InGoodStanding() const;
  Verdict PassesFieldTest() const;

  // Neither of the client's numbers has had this campaign.
  Verdict NotYetSent() const;

  // Age, birthday, kind and type.
  Verdict FitsProfile() const;

  const PhoneNumber& Phone() const {
    return record_.Phone1.blank() ? record_.Phone2 : record_.Phone1;
  }

  // The values of the placeholders, as far as they have been read.
  PlaceholderValues Values() const;

  // The message of a pass that has no loan: with those values, to that number.
  Verdict Send(const Text<16>& reference) const;

 private:
  Verdict CheckMembership() const;

  const Pass& pass_;
  ClientRecord record_;
  std::optional<Verdict> member_verdict_;
  Text<2> status_code_;
  bool has_name_record_ = false;
  PlaceholderValues details_;
};

}  // namespace stel
