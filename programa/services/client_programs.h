// The client and operations libraries' programs that the generators call, and the fields of their
// records that the generators rely on.
#pragma once

#include "programa/common/business_fields.h"
#include "programa/common/dates.h"
#include "programa/services/program_shape.h"

namespace stel {

struct ClientRecord {
  Text<4> Company;
  Text<8> MemberNo;
  Unused<4> gap1;
  Text<35> ScreenText;
  Text<40> Surname;  // Placeholder "A40".
  Unused<80> gap2;
  Text<40> Name;  // Placeholder "N40".
  Unused<112> gap3;
  Date ReferenceDate;  // Compared with the cut-off date.
  Date BirthDate;
  Unused<2> gap4;
  Text<1> ClientKind;  // "1" or "2".
  Text<1> ClientType;  // "1" to "5".
  Text<3> BranchCode;
  Unused<98> gap5;
  Text<10> ClientCode;
  Unused<6> gap6;
  Text<5> StatusKey;
  Unused<45> gap7;
  PhoneNumber Phone1;
  PhoneNumber Phone2;
  Unused<62> gap8;
  Text<7> ListCode;  // What a campaign's client list knows the client by.
  Unused<269> gap9;
  Digits<3> TestField;
  Unused<6> gap10;
  Text<1> ContactFlag;  // "N": not to be contacted.
  Unused<16> tail;
};
static_assert(sizeof(ClientRecord) == 894);
STEL_FIELD_AT(ClientRecord, ScreenText, 17);
STEL_FIELD_AT(ClientRecord, Name, 172);
STEL_FIELD_AT(ClientRecord, ReferenceDate, 324);
STEL_FIELD_AT(ClientRecord, ClientKind, 342);
STEL_FIELD_AT(ClientRecord, ClientCode, 445);
STEL_FIELD_AT(ClientRecord, StatusKey, 461);
STEL_FIELD_AT(ClientRecord, Phone1, 511);
STEL_FIELD_AT(ClientRecord, ListCode, 593);
STEL_FIELD_AT(ClientRecord, TestField, 869);
STEL_FIELD_AT(ClientRecord, ContactFlag, 878);

struct BranchRecord {
  Text<4> Company;
  Text<3> BranchCode;
  Unused<25> gap1;
  Text<15> Name;  // Placeholder "O15".
  Unused<246> gap2;
  Text<10> Phone;  // Placeholder "T10".
  Unused<201> tail;
};
static_assert(sizeof(BranchRecord) == 504);
STEL_FIELD_AT(BranchRecord, Name, 33);
STEL_FIELD_AT(BranchRecord, Phone, 294);

struct ClientStatusRecord {
  Text<4> Company;
  Text<5> StatusKey;
  Unused<30> gap1;
  Text<2> StatusCode;
  Unused<427> tail;
};
static_assert(sizeof(ClientStatusRecord) == 468);
STEL_FIELD_AT(ClientStatusRecord, StatusCode, 40);

struct ClientNameRecord {
  Text<4> Company;
  Text<10> ClientCode;
  Text<40> Name;  // Placeholder "S30".
  Unused<151> tail;
};
static_assert(sizeof(ClientNameRecord) == 205);

struct RunParameterRecord {
  Text<4> Company;
  Text<3> KeySuffix;
  Date RunDateLimit;
  Unused<21> tail;
};
static_assert(sizeof(RunParameterRecord) == 36);

inline constexpr KeyedProgram<ClientRecord> kOclia01("OCLIA01", {15, 30, 92, 52, 52, 132, 22, 22,
                                                                 22, 22, 11, 49});
inline constexpr KeyedProgram<BranchRecord> kScona05("SCONA05", {29});
inline constexpr KeyedProgram<ClientStatusRecord> kOclia12("OCLIA12", {34});
inline constexpr KeyedProgram<ClientNameRecord> kOclia19("OCLIA19", {44, 12, 24, 22});
inline constexpr KeyedProgram<RunParameterRecord> kOpera72("OPERA72");

}  // namespace stel
