// The savings library's programs that the generators call, and the fields of their records that
// the generators rely on.
#pragma once

#include "programa/common/dates.h"
#include "programa/services/program_shape.h"

namespace stel {

// The key of an account's rows in Ocema06 and Ocema19.
struct SavingsAccountKey {
  Text<30> Account;  // Equal in all rows of one account.
  Text<6> Link;      // In Ocema06, the row's key in Ocema02.
  Digits<8> Sequence;

  Text<4> Company() const { return Account.Head<4>(); }
};
static_assert(sizeof(SavingsAccountKey) == 44);

struct SavingsAccountRecord {
  Text<4> Company;
  Text<8> MemberNo;
  Text<2> State;
  Text<4> ProductCode;
  Text<4> AccountRefA;
  Text<8> AccountRefB;
  Unused<150> gap1;
  Date DueDate;
  Unused<150> tail;

  Text<3> BranchCode() const { return ProductCode.Tail<3>(); }

  // What the contact history records in place of a loan reference.
  Text<16> Reference() const {
    return Join(Digits<2>(), ProductCode, AccountRefA, AccountRefB.Tail<6>());
  }

  // Where the account's rows begin.
  SavingsAccountKey Key() const {
    return {Join(Company, MemberNo, ProductCode, AccountRefA, Digits<2>(), AccountRefB), {}, {}};
  }
};
static_assert(sizeof(SavingsAccountRecord) == 338);
STEL_FIELD_AT(SavingsAccountRecord, DueDate, 181);

struct AccountLinkRecord {
  SavingsAccountKey Key;
  Unused<705> tail;
};
static_assert(sizeof(AccountLinkRecord) == 749);

struct AccountMarkRecord {
  SavingsAccountKey Key;
  Unused<57> gap1;
  Text<1> Mark;
  Unused<110> tail;
};
static_assert(sizeof(AccountMarkRecord) == 212);
STEL_FIELD_AT(AccountMarkRecord, Mark, 102);

struct SavingsLinkRecord {
  Text<4> Company;
  Text<6> Link;
  Unused<40> gap1;
  Text<4> SavingsCode;
  Unused<31> tail;
};
static_assert(sizeof(SavingsLinkRecord) == 85);
STEL_FIELD_AT(SavingsLinkRecord, SavingsCode, 51);

struct SavingsCodeRecord {
  Text<4> Company;
  Text<4> SavingsCode;
  Unused<392> tail;
};
static_assert(sizeof(SavingsCodeRecord) == 400);

inline constexpr KeyedProgram<SavingsAccountRecord> kOcema05("Ocema05", {30, 30, 38, 36});
inline constexpr KeyedProgram<AccountLinkRecord> kOcema06("Ocema06", {44});
inline constexpr KeyedProgram<AccountMarkRecord> kOcema19("Ocema19", {45, 45});
inline constexpr KeyedProgram<SavingsLinkRecord> kOcema02("Ocema02", {44, 14, 18, 22});
inline constexpr KeyedProgram<SavingsCodeRecord> kOcema01("Ocema01", {29});

}  // namespace stel
