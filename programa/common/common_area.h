#pragma once

#include <cstdint>

#include "programa/common/call_fields.h"
#include "programa/common/dates.h"
#include "programa/common/fields.h"

namespace stel {

// The core system's shared record of one run. The outermost caller owns it, and every program
// passes it on in place. The gaps belong to other libraries and are never touched.
struct CommonArea {
  Unused<4> gap1;
  Text<1> TransactionMode;  // "2": run without a system transaction.
  Digits<6> HeldOperationCode;
  Unused<13> gap2;
  Text<4> CompanyCode;
  Unused<70> gap3;
  Date ProcessDate;  // The business date.
  Date CurrentDate;
  Unused<8> gap4;
  Text<1> PathMode;  // "1": a blank directory path leaves a file unresolved.
  Unused<42> gap5;
  Text<8> UserId;
  Unused<8> gap6;
  Text<8> TerminalId;
  Unused<189> gap7;
  Text<100> ActivityText;
  Unused<860> gap8;
  Text<1> DataDrive;
  Unused<559> gap9;
  Text<35> PathHint;
  Unused<126> gap10;
  Word RecordManagerArg9;
  Text<15> RecordManagerArg8;
  Unused<1> gap11;
  Text<1> CreditCalcOption;
  Unused<44> gap12;
  Text<1> ErrorFlag;  // A delivery run commits only on "0".
  Unused<205> gap13;
  Text<200> MessageText;  // Why the last failed call failed.
  Unused<269> gap14;
  Word UpperCaseLength;
  Binary<std::uint8_t> UpperCaseResult;
  Unused<81> gap15;
  Text<1> FatalErrorFlag;
  Unused<90> gap16;
  Digits<4> LockRetryLimit;
  Unused<247063> gap17;
  Text<9> OwnerName;
  Unused<411> gap18;
  Text<18> SessionRef;
  Text<1> AlternateCreatorFlag;  // "S": Sconr776 is asked first to create a file.
  OperationCode SavedOperationCode;
  KeyNumber SavedKeyNumber;
  OpenMode SavedOpenMode;
  Text<52> FallbackPathHint;
};
static_assert(sizeof(CommonArea) == 250542);
STEL_FIELD_AT(CommonArea, TransactionMode, 5);
STEL_FIELD_AT(CommonArea, CompanyCode, 25);
STEL_FIELD_AT(CommonArea, ProcessDate, 99);
STEL_FIELD_AT(CommonArea, PathMode, 123);
STEL_FIELD_AT(CommonArea, UserId, 166);
STEL_FIELD_AT(CommonArea, TerminalId, 182);
STEL_FIELD_AT(CommonArea, ActivityText, 379);
STEL_FIELD_AT(CommonArea, DataDrive, 1339);
STEL_FIELD_AT(CommonArea, PathHint, 1899);
STEL_FIELD_AT(CommonArea, RecordManagerArg9, 2060);
STEL_FIELD_AT(CommonArea, CreditCalcOption, 2078);
STEL_FIELD_AT(CommonArea, ErrorFlag, 2123);
STEL_FIELD_AT(CommonArea, MessageText, 2329);
STEL_FIELD_AT(CommonArea, UpperCaseLength, 2798);
STEL_FIELD_AT(CommonArea, FatalErrorFlag, 2882);
STEL_FIELD_AT(CommonArea, LockRetryLimit, 2973);
STEL_FIELD_AT(CommonArea, OwnerName, 250040);
STEL_FIELD_AT(CommonArea, SessionRef, 250460);

}  // namespace stel
