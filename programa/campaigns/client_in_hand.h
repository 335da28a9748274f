#pragma once

#include <optional>

#include "programa/campaigns/message_template.h"
#include "programa/campaigns/pass.h"
#include "programa/common/check.h"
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

// The client of the row in hand, for a pass over loans or accounts. A member's rows follow one
// another, so the client read for the first serves them all, and so does what was found of it.
class ClientCache {
 public:
  explicit ClientCache(const Pass& pass) : pass_(pass) {}

  bool Holds(const Text<4>& company, const Text<8>& member_no) const {
    return client_ && client_->Is(company, member_no);
  }

  // The verdict on this member's client: what `examine` said of the client when it was first in
  // hand. A client that cannot be read is not kept, and its failure ends the scan.
  template <typename Examine>
  Verdict Take(const Text<4>& company, const Text<8>& member_no, Examine examine) {
    if (!Holds(company, member_no)) {
      const Answer answer = client_.emplace(pass_, company, member_no).Read();
      verdict_.reset();
      if (answer.failed()) {
        client_.reset();
        return pass_.UnlessFailed(answer);
      }
    }
    if (!verdict_) verdict_ = examine(*client_);
    return *verdict_;
  }

  // A client that has been read for another step becomes the one in hand, unless it is already.
  void Offer(const ClientInHand& client) {
    if (Holds(client.record().Company, client.record().MemberNo)) return;
    client_.emplace(client);
    verdict_.reset();
  }

  // Only after a Take that went on.
  ClientInHand* operator->() { return &**this; }
  const ClientInHand* operator->() const { return &Present(client_, kInHand); }
  ClientInHand& operator*() { return Present(client_, kInHand); }

 private:
  static constexpr const char* kInHand = "a client is in hand only after a Take that went on";

  const Pass& pass_;
  std::optional<ClientInHand> client_;
  std::optional<Verdict> verdict_;
};

}  // namespace stel
