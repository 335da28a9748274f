// The record manager, reached by the name _BTRV.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "programa/common/common_area.h"
#include "programa/common/status.h"
#include "programa/services/create_spec.h"
#include "programa/services/host.h"
#include "programa/services/program_call.h"

namespace stel {

inline constexpr std::string_view kRecordManager = "_BTRV";

// One opening of one file. The caller keeps it, and only the record manager reads it.
using PositionBlock = Text<128>;

// Operation, status, position block, data buffer, data length, key buffer, key number, and the
// two values of the common area that it is handed.
inline constexpr ProgramCall<Binary<Operation>, Binary<Status>, PositionBlock, AnyArea, Word,
                             AnyArea, SignedWord, Text<15>, Word>
    kRecordManagerProgram(kRecordManager);

// What the key-number argument means to an open and to a create.
inline constexpr std::int16_t kOpenNormal = 0;
inline constexpr std::int16_t kOpenReadOnly = -2;
inline constexpr std::int16_t kReplaceExistingFile = 0;
inline constexpr std::int16_t kKeepExistingFile = -1;

struct RecordRequest {
  Operation operation;
  PositionBlock& position;
  Bytes data;
  Word& data_length;
  Bytes key;  // The path, for an open or a create.
  std::int16_t key_number;
};

inline Status CallRecordManager(Host& host, CommonArea& common, const RecordRequest& request) {
  Binary<Status> status(Status::kUnreadable);
  kRecordManagerProgram(host, Binary<Operation>(request.operation), status, request.position,
                        request.data, request.data_length, request.key,
                        SignedWord(request.key_number), common.RecordManagerArg8,
                        common.RecordManagerArg9);
  return status.value();
}

// The same call as its receiver sees it, each area taken as its declared type.
struct RecordManagerCall {
  using Declared = std::remove_cvref_t<decltype(kRecordManagerProgram)>;
  static constexpr std::size_t kParameterCount = Declared::kParameterCount;

  explicit RecordManagerCall(Arguments arguments)
      : request{Declared::Area<0>(arguments).value(),
                Declared::Area<2>(arguments),
                arguments[3],
                Declared::Area<4>(arguments),
                arguments[5],
                Declared::Area<6>(arguments).value()},
        status(Declared::Area<1>(arguments)) {}

  RecordRequest request;
  Binary<Status>& status;
};

// Creates the file unless it is there: two processes may both have found it missing, and the second
// must not wipe what the first has stored.
inline Status CreateIfMissing(Host& host, CommonArea& common, Bytes path, FilledCreateSpec filled) {
  PositionBlock position;
  const Status status = CallRecordManager(
      host, common,
      {Operation::kCreate, position, BytesOf(filled.spec).first(filled.length.value()),
       filled.length, path, kKeepExistingFile});
  return status == Status::kFileExists ? Status::kOk : status;
}

}  // namespace stel
