// The credit library's programs that the generators call, and the fields of their records that
// the generators rely on.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "programa/common/business_fields.h"
#include "programa/common/common_area.h"
#include "programa/common/dates.h"
#include "programa/services/client_programs.h"
#include "programa/services/program_call.h"
#include "programa/services/program_shape.h"

namespace stel {

// Company, member and loan reference: the key that the loan-side files know a loan by.
using LoanIdentity = Text<28>;

struct LoanRecord {
  Text<4> Company;
  Text<8> MemberNo;
  Text<2> ScanCode;  // "00" or not; key 1 goes by it.
  Text<2> CodeA;     // With CodeB, names the credit product.
  Text<4> CodeB;
  Text<4> RefA;
  Text<6> RefB;
  Unused<13> gap1;
  Digits<4> InstallmentCount;
  Unused<2> gap2;
  Amount PercentBase;
  Unused<91> gap3;
  Date DueDate;
  Digits<4> CategoryField;
  Unused<57> gap4;
  Amount PercentPart;
  Unused<96> gap5;
  Text<3> ProductCode;
  Text<10> LoanCode;
  Unused<24> tail;

  Text<16> Reference() const { return Join(CodeA, CodeB, RefA, RefB); }
  LoanIdentity Identity() const { return Join(Company, MemberNo, Reference()); }
};
static_assert(sizeof(LoanRecord) == 358);
STEL_FIELD_AT(LoanRecord, InstallmentCount, 44);
STEL_FIELD_AT(LoanRecord, PercentBase, 50);
STEL_FIELD_AT(LoanRecord, DueDate, 149);
STEL_FIELD_AT(LoanRecord, PercentPart, 218);
STEL_FIELD_AT(LoanRecord, ProductCode, 322);

struct LoanKey1Buffer {
  Text<4> Company;
  Text<2> ScanCode;
  Digits<27> Remainder;
};
static_assert(sizeof(LoanKey1Buffer) == 33);

struct RatingBand {
  Text<15> Name;
  Unused<38> tail;
};
using RatingNames = std::array<RatingBand, 5>;

struct CompanyRatingRecord {
  Text<4> Company;
  Unused<1> gap1;
  RatingNames Ratings;
  Unused<74> tail;
};
static_assert(sizeof(CompanyRatingRecord) == 344);
STEL_FIELD_AT(CompanyRatingRecord, Ratings, 6);

struct ProductRatingRecord {
  Text<4> Company;
  Text<2> CodeA;
  Text<4> CodeB;
  Unused<1> gap1;
  RatingNames Ratings;
  Unused<74> tail;
};
static_assert(sizeof(ProductRatingRecord) == 350);
STEL_FIELD_AT(ProductRatingRecord, Ratings, 12);

struct CreditProductRecord {
  Text<4> Company;
  Text<2> CodeA;
  Text<4> CodeB;
  Unused<2441> tail;
};
static_assert(sizeof(CreditProductRecord) == 2451);

// A row of one of the files whose knowing a loan puts it in a category.
template <std::size_t Length>
struct CategoryRecord {
  LoanIdentity Loan;
  Digits<16> KeyRemainder;  // Part of the key in Ocrea107 only.
  Unused<Length - 44> tail;
};

// An installment as OCREA48 keeps it.
struct InstallmentRecord {
  LoanIdentity Loan;
  Digits<7> Number;
  stel::Date Date;
  Unused<8> gap1;
  Text<1> State;
  Unused<135> tail;
};
static_assert(sizeof(InstallmentRecord) == 187);
STEL_FIELD_AT(InstallmentRecord, State, 52);

// An installment as OCRER596 and OCRER597 calculate it.
struct InstallmentRow {
  LoanIdentity Loan;
  Digits<7> Number;
  stel::Date Date;
  Unused<8> gap1;
  Text<1> State;
  Unused<10> gap2;
  Amount Amount1;
  Amount Amount2;
  Unused<112> gap3;
  Amount Paid1;
  Amount Paid2;
  Unused<120> tail;
};
static_assert(sizeof(InstallmentRow) == 326);
STEL_FIELD_AT(InstallmentRow, State, 52);
STEL_FIELD_AT(InstallmentRow, Amount1, 63);
STEL_FIELD_AT(InstallmentRow, Paid1, 191);

struct InstallmentTable {
  std::array<InstallmentRow, 1200> Rows;
  Unused<5> gap1;
  Packed<8> RowCount;
  Unused<10> tail;
};
static_assert(sizeof(InstallmentTable) == 391220);
STEL_FIELD_AT(InstallmentTable, RowCount, 391206);

constexpr bool IsOpenInstallment(const Text<1>& state) { return state <= "1"; }

// How many rows of the table a loan uses. A count that is not a number counts as 0.
inline std::size_t RowsInUse(const LoanRecord& loan, const InstallmentTable& table) {
  return std::min<std::size_t>(loan.InstallmentCount.value().value_or(0), table.Rows.size());
}

inline constexpr KeyedProgram<LoanRecord> kOcrea38("OCREA38",
                                                   {sizeof(LoanKey1Buffer), 30, 30, 41, 33, 33, 47,
                                                    38, 38, 15, 19, 22, 30, 38, 36, 38, 40, 22});
inline constexpr KeyedProgram<CompanyRatingRecord> kOcrea436("OCREA436");
inline constexpr KeyedProgram<ProductRatingRecord> kOcrea503("OCREA503");
inline constexpr KeyedProgram<CreditProductRecord> kOcrea03("OCREA03", {29, 13, 10});
inline constexpr KeyedProgram<CategoryRecord<372>> kOcrea102("OCREA102");
inline constexpr KeyedProgram<CategoryRecord<399>> kOcrea105("OCREA105", {28});
inline constexpr KeyedProgram<CategoryRecord<358>> kOcrea107("Ocrea107", {44});
inline constexpr KeyedProgram<CategoryRecord<369>> kOcrea409("OCREA409");
inline constexpr KeyedProgram<InstallmentRecord> kOcrea48("OCREA48", {43, 44, 44});

// The two steps of the installment calculation: a control code, the client, the product, the
// loan, and the table that they fill.
inline constexpr ProgramCall<CommonArea, Digits<2>, ClientRecord, CreditProductRecord, LoanRecord,
                             InstallmentTable>
    kInstallmentCalculation("OCRER596");
inline constexpr ProgramCall<CommonArea, Digits<2>, ClientRecord, CreditProductRecord, LoanRecord,
                             InstallmentTable>
    kInstallmentCompletion("OCRER597");

// A loan's rating, and three areas that nobody reads.
inline constexpr ProgramCall<CommonArea, LoanRecord, Text<15>, Unused<30>, Unused<4>, Unused<4>>
    kLoanRating("ocrer827");

}  // namespace stel
