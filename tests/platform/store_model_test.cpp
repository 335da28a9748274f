// The record manager beside a model that is simple enough to be plainly right.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <set>

#include "tests/platform/store_client.h"
#include "tests/support/seed.h"

namespace stel {
namespace {

using enum Operation;

// Holds all its state by value, so that copying it is enough to remember a file when a transaction
// begins and to bring it back on an abort.
struct ModelFile {
  std::map<int, std::string> rows;  // By order of insertion.
  int inserted = 0;
};

// One opening in the model. It answers as StoreClient does, from the same buffers.
class ModelOpening {
 public:
  explicit ModelOpening(ModelFile& file) : file_(&file) {}

  void Reopen() { *this = ModelOpening(*file_); }

  int Get(Operation get, int key_number, std::string& record, std::string& key) {
    if (key_number > 1) return 6;
    // Once the key number is accepted, a read gives up the current row even if it then fails, and
    // a write after it answers 8. The place of the scan is kept, so the scan can still go on.
    is_current_ = false;
    const bool relative = get == kGetNext || get == kGetPrevious;
    // Having no scan at all (8) is told apart from having one by another key (7), so this test
    // comes first.
    if (relative && scan_key_ < 0) return 8;
    if (relative && scan_key_ != key_number) return 7;

    // Sorted by key value and then by insertion, which is the order in which duplicates are read.
    std::set<Place> matches;
    for (const auto& [id, row] : file_->rows) {
      const Place place{KeyOf(row, key_number), id};
      if (Matches(get, place, key)) matches.insert(place);
    }
    // Returns before either buffer is touched: a read that finds nothing leaves record and key as
    // the caller set them.
    if (matches.empty()) return get == kGetEqual ? 4 : 9;
    const bool last =
        get == kGetPrevious || get == kGetLess || get == kGetLessOrEqual || get == kGetLast;
    std::tie(key, id_) = last ? *matches.rbegin() : *matches.begin();
    record = file_->rows[id_];
    return StandOn(record, key_number);
  }

  int Write(Operation write, int key_number, const std::string& record) {
    if (key_number > 1) return 6;
    if (write != kInsert) {
      if (!is_current_) return 8;
      // The row as this opening last saw it is compared with the row as it is now, so a change or
      // a delete through another opening is noticed.
      if (!file_->rows.contains(id_) || file_->rows[id_] != row_) return 80;
    }
    if (write == kDelete) {
      file_->rows.erase(id_);
      // A delete by key 1 makes key 1 the scan's key, while one by key 0 leaves the scan on
      // whatever key it had.
      if (key_number != 0) scan_key_ = key_number;
      is_current_ = false;
      return 0;
    }
    for (const auto& [id, row] : file_->rows) {
      // An update may keep the value of its own row, so only other rows count as duplicates there.
      if (KeyOf(row, 0) == KeyOf(record, 0) && (write == kInsert || id != id_)) return 5;
    }
    // A delete does not lower the counter, so a new row sorts after its duplicates even when the
    // newest of them is gone.
    if (write == kInsert) id_ = ++file_->inserted;
    file_->rows[id_] = record;
    return StandOn(record, key_number);
  }

 private:
  using Place = std::pair<std::string, int>;

  static std::string KeyOf(const std::string& row, int key_number) {
    return key_number == 0 ? row.substr(0, 2) : std::string{row[3], row[2]};
  }

  bool Matches(Operation get, const Place& place, const std::string& key) const {
    switch (get) {
      case kGetEqual:
        return place.first == key;
      case kGetGreater:
        return place.first > key;
      case kGetGreaterOrEqual:
        return place.first >= key;
      case kGetLess:
        return place.first < key;
      case kGetLessOrEqual:
        return place.first <= key;
      case kGetNext:
        return place > Here();
      case kGetPrevious:
        return place < Here();
      default:
        return true;
    }
  }

  Place Here() const { return {KeyOf(row_, scan_key_), scan_key_ == 0 ? IdOfUniqueKey() : id_}; }

  // A unique key's value alone is the place, whichever row has it by now.
  int IdOfUniqueKey() const {
    // If k1 is deleted and another opening inserts a new k1, a scan by key 0 that stood on the old
    // row counts as standing on the new one, and the next read does not return it.
    for (const auto& [id, row] : file_->rows) {
      if (KeyOf(row, 0) == KeyOf(row_, 0)) return id;
    }
    return id_;
  }

  int StandOn(const std::string& row, int key_number) {
    row_ = row;
    scan_key_ = key_number;
    is_current_ = true;
    return 0;
  }

  ModelFile* file_;
  std::string row_;
  int id_ = 0;
  int scan_key_ = -1;
  bool is_current_ = false;
};

TEST(StoreModel, AgreesOverALongRandomSequence) {
  SCOPED_TRACE("STEL_SEED=" + std::to_string(TestSeed()));
  std::mt19937 random(TestSeed());
  const auto random_text = [&](std::size_t length) {
    // Few values, so that keys collide; and the bytes that comparisons and encodings get wrong.
    constexpr std::array kAlphabet = {'\0', ' ', '0', '1', '\xFF'};
    std::string text;
    while (text.size() < length) text += kAlphabet[random() % kAlphabet.size()];
    return text;
  };

  TempFolder folder;
  RecordManager manager(folder / "store");
  std::array<ModelFile, 2> files;
  // Holds a value just while a transaction is open, and thereby tells which status begin, end and
  // abort must give. An abort restores the files but not the openings, which keep their rows and
  // scans.
  std::optional<std::array<ModelFile, 2>> before_transaction;
  std::array real = {StoreClient(manager, "C:\\A"), StoreClient(manager, "c:\\a  "),
                     StoreClient(manager, "C:\\B")};
  // The first two share one file, as the first two paths differ only in case and trailing blanks.
  std::array model = {ModelOpening(files[0]), ModelOpening(files[0]), ModelOpening(files[1])};
  for (StoreClient& client : real) client.Create(kKeepExistingFile);
  for (StoreClient& client : real) ASSERT_EQ(client.Open(), 0);

  for (int step = 0; step < 60000; ++step) {
    SCOPED_TRACE(step);
    const std::size_t who = random() % real.size();
    StoreClient& client = real[who];
    const unsigned dice = random() % 100;
    if (dice == 0) {
      ASSERT_EQ(client.Do(kClose), 0);
      ASSERT_EQ(client.Open(), 0);
      model[who].Reopen();
    } else if (dice == 1) {
      ASSERT_EQ(client.Do(kBegin), before_transaction ? 37 : 0);
      if (!before_transaction) before_transaction = files;
    } else if (dice <= 3) {
      ASSERT_EQ(client.Do(dice == 2 ? kEnd : kAbort), before_transaction ? 0 : 39);
      if (dice == 3 && before_transaction) files = *before_transaction;
      before_transaction.reset();
    } else {
      // 21 throws in 100 give operation 6 or 7, the others any from 2 to 13. The key number is 1
      // nine times in ten for fifty steps, then 0 nine times in ten for the next fifty, so that
      // scans by one key have time to run on.
      const auto operation = static_cast<Operation>(dice < 25 ? 6 + dice % 2 : 2 + random() % 12);
      // Now and then a key that the file lacks, which no operation may act on.
      const auto key_number = static_cast<std::int16_t>(
          random() % 100 == 0 ? 2 : step / 50 % 2 == (random() % 10 == 0));
      // Both sides start from equal buffers, and both buffers are compared after each call, so one
      // that should have been left alone is checked too.
      std::string record = client.record = random_text(StoreClient::kRecordLength);
      std::string key = client.key = random_text(2);
      const int expected = operation <= kDelete
                               ? model[who].Write(operation, key_number, record)
                               : model[who].Get(operation, key_number, record, key);
      ASSERT_EQ(client.Do(operation, key_number), expected) << static_cast<int>(operation);
      ASSERT_EQ(client.record, record);
      ASSERT_EQ(client.key, key);
    }
  }
}

}  // namespace
}  // namespace stel
