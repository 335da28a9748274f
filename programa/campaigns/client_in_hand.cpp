#include "programa/campaigns/client_in_hand.h"

#include "programa/access/files/stela04.h"
#include "programa/access/files/stela21.h"
#include "programa/common/check.h"

namespace stel {
namespace {

constexpr auto kSmsMembers = AsCalled<SmsMemberEntry, kStela04>();
constexpr auto kClientCodes = AsCalled<ClientCodeEntry, kStela21>();

}  // namespace

ClientInHand::ClientInHand(const Pass& pass, const Text<4>& company, const Text<8>& member_no)
    : pass_(pass) {
  record_.Company = company;
  record_.MemberNo = member_no;
  record_.ScreenText = Join(company, member_no);
}

Verdict ClientInHand::MemberCheck() {
  if (!member_verdict_) member_verdict_ = CheckMembership();
  return *member_verdict_;
}

Verdict ClientInHand::CheckMembership() const {
  const Run& run = pass_.run;
  const bool before_cutoff = record_.ReferenceDate < run.facts.CutoffDate;
  const bool flag_counts =
      before_cutoff || run.profile.contact_flag == ContactFlagTest::kEveryClient;
  if (flag_counts && RefusesContact()) return Verdict::kDiscard;
  run.screen.NoteClient(record_);
  if (!before_cutoff) return Verdict::kGoOn;

  SmsMemberEntry entry;
  entry.Company = record_.Company;
  entry.MemberNo = record_.MemberNo;
  return pass_.RequireRow(run.programs.GetEqual(kSmsMembers, entry), Verdict::kDiscard);
}

Verdict ClientInHand::OnCampaignClientList(Verdict discard) const {
  return pass_.CampaignListCheck(pass_.campaign.UseClientList, pass_.run.profile.files.client_list,
                                 record_.ListCode, discard);
}

Verdict ClientInHand::ReadStatusAndName() {
  ProgramCaller& programs = pass_.run.programs;
  ClientStatusRecord status;
  status.Company = record_.Company;
  status.StatusKey = record_.StatusKey;
  status.StatusCode = "01";
  const Answer status_read = programs.GetEqual(kOclia12, status);
  status_code_ = status.StatusCode;
  if (!status_read.found()) return pass_.UnlessFailed(status_read);

  // A code that has no name record stands for itself.
  ClientNameRecord name{record_.Company, record_.ClientCode, record_.ClientCode, {}};
  const Answer name_read = programs.GetEqual(kOclia19, name);
  details_.listed_name = name.Name;
  has_name_record_ = name_read.found();
  return pass_.UnlessFailed(name_read);
}

Verdict ClientInHand::ReadDetails(const Text<3>& branch_code) {
  ProgramCaller& programs = pass_.run.programs;
  details_ = {};
  has_name_record_ = false;
  const auto read_branch = [&] {
    BranchRecord branch;
    branch.Company = record_.Company;
    branch.BranchCode = branch_code;
    const Answer answer = programs.GetEqual(kScona05, branch);
    details_.branch_name = branch.Name;
    details_.branch_phone = branch.Phone;
    return pass_.UnlessFailed(answer);
  };
  const auto read_code = [&] {
    if (!has_name_record_) return Verdict::kGoOn;
    ClientCodeEntry entry{record_.Company, record_.ClientCode, {}, {}};
    const Answer answer = programs.GetEqual(kClientCodes, entry);
    details_.code_value = entry.Value;
    return pass_.UnlessFailed(answer);
  };
  return FirstObjection(
      read_branch, [&] { return ReadStatusAndName(); }, read_code);
}

Verdict ClientInHand::HasPhone() const { return Require(!Phone().blank(), Verdict::kDiscard); }

Verdict ClientInHand::InGoodStanding() const {
  return Require(status_code_ != "03" && status_code_ != "07", Verdict::kDiscardShownAsSelected);
}

Verdict ClientInHand::PassesFieldTest() const {
  return Require(AdmitsClientField(pass_.campaign, record_), Verdict::kDiscardShownAsSelected);
}

Verdict ClientInHand::NotYetSent() const {
  return pass_.NotYetSentTo(std::array{record_.Phone1, record_.Phone2});
}

Verdict ClientInHand::FitsProfile() const {
  const SmsCampaign& campaign = pass_.campaign;
  const Date& date = pass_.run.common.ProcessDate;
  if (!AdmitsAge(campaign, record_, date) || !AdmitsBirthday(campaign, record_, date)) {
    return Verdict::kDiscardShownAsSelected;
  }
  return Require(AdmitsClientKind(campaign, record_) && AdmitsClientType(campaign, record_),
                 Verdict::kDiscard);
}

PlaceholderValues ClientInHand::Values() const {
  PlaceholderValues values = details_;
  values.name = record_.Name;
  values.surname = record_.Surname;
  return values;
}

Verdict ClientInHand::Send(const Text<16>& reference) const {
  // Only a loan's amounts can keep a template from being expanded.
  const ComposedText text =
      Present(ExpandTemplate(pass_.Template(), Values()), "a client's values are all there");
  return FirstObjection([&] { return pass_.CountSelected(); },
                        [&] {
                          return pass_.Emit({record_.MemberNo, reference, Phone()}, text);
                        });
}

}  // namespace stel
