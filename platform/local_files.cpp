/*
 * Serves two kinds of file through one set of numeric handles: line files beneath the root, and
 * key lists kept in memory. Open parses the path, builds a reader, a writer or a list object for
 * the organisation and mode, and stores it under a new handle; later calls look that object up and
 * pass the work to it. A handle is valid from a successful Open until its Close. A list outlives
 * its handles, since it stays under the path's identity until it is removed or replaced by an open
 * for output.
 */
#include "platform/local_files.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cstdio>

#include "platform/file_descriptor.h"
#include "programa/common/check.h"

namespace stel {

// Refuses whatever a kind of file does not override.
class LocalFiles::File {
 public:
  virtual ~File() = default;
  virtual FileStatus ReadNext(Bytes /*record*/) { return FileStatus::kWrongMode; }
  virtual FileStatus ReadByKey(std::string_view /*record*/) { return FileStatus::kWrongMode; }
  virtual FileStatus Write(std::string_view /*record*/) { return FileStatus::kWrongMode; }
  virtual FileStatus Close() { return FileStatus::kOk; }
};

namespace {

// Reads errno, so it must be called before anything else that can change it.
FileStatus LastFailure() {
  switch (errno) {
    case ENOENT:
    case ENOTDIR:
      return FileStatus::kMissing;
    case EACCES:
    case EISDIR:
    case ELOOP:
    case EMLINK:
    case EROFS:
      return FileStatus::kDenied;
    case EDQUOT:
    case EFBIG:
    case ENOSPC:
      return FileStatus::kDiskFull;
    default:
      return FileStatus::kIoError;
  }
}

class LineReader final : public LocalFiles::File {
 public:
  explicit LineReader(std::FILE* stream) : stream_(stream, std::fclose) {}

  FileStatus ReadNext(Bytes record) override {
    int c = Next();
    // Only an end met before any character is the end of the file, so a last line without LF is
    // still returned as a record.
    if (c == EOF && !Failed()) return FileStatus::kEndOfFile;
    std::ranges::fill(record, ' ');
    // One character is read ahead, so that a CR is dropped only before LF or the end of the file
    // and stays data elsewhere. With a record of 3 bytes, "abcde" and CRLF give "abc"; the rest is
    // read and discarded, so that the next call starts on the next line.
    for (std::size_t length = 0; c != EOF && c != '\n'; ++length) {
      const int following = Next();
      const bool ends_line = c == '\r' && (following == '\n' || following == EOF);
      if (length < record.size() && !ends_line) record[length] = static_cast<char>(c);
      c = following;
    }
    return Failed() ? FileStatus::kIoError : FileStatus::kOk;
  }

 private:
  int Next() { return std::getc(stream_.get()); }
  bool Failed() const { return std::ferror(stream_.get()) != 0; }

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream_;
};

class LineWriter final : public LocalFiles::File {
 public:
  explicit LineWriter(FileDescriptor file) : file_(std::move(file)) {}

  FileStatus Write(std::string_view record) override {
    line_.assign(record).push_back('\n');
    if (file_.WriteAll(line_)) {
      length_ += static_cast<off_t>(line_.size());
      return FileStatus::kOk;
    }
    // The sending side must not find half a message.
    const FileStatus failure = LastFailure();
    // Without the seek the offset would stay beyond the cut, and the next write would leave a gap
    // of zero bytes.
    if (::ftruncate(file_.get(), length_) == 0) ::lseek(file_.get(), length_, SEEK_SET);
    return failure;
  }

  FileStatus Close() override {
    // The sync comes first because close alone does not report that the data has reached the disk.
    // If it fails, the destructor closes the descriptor.
    return ::fdatasync(file_.get()) == 0 && file_.Close() ? FileStatus::kOk : LastFailure();
  }

 private:
  FileDescriptor file_;
  off_t length_ = 0;  // Of the whole lines written.
  std::string line_;
};

class OpenKeyList final : public LocalFiles::File {
 public:
  using Key = LocalFiles::KeyList::Key;

  OpenKeyList(std::shared_ptr<LocalFiles::KeyList> list, bool writable)
      : list_(std::move(list)), writable_(writable) {}

  FileStatus ReadByKey(std::string_view record) override {
    // Sorting waits for the first lookup after a write, so a series of writes costs none. The flag
    // lies in the shared list and so holds for every handle open on it.
    if (!std::exchange(list_->sorted, true)) std::ranges::sort(list_->keys);
    return record.size() <= sizeof(Key) && std::ranges::binary_search(list_->keys, Key(record))
               ? FileStatus::kOk
               : FileStatus::kKeyNotFound;
  }

  FileStatus Write(std::string_view record) override {
    // A record too long for a key gets the same status as a write to a list opened for input.
    if (!writable_ || record.size() > sizeof(Key)) return FileStatus::kWrongMode;
    list_->keys.emplace_back(record);
    list_->sorted = false;
    return FileStatus::kOk;
  }

 private:
  std::shared_ptr<LocalFiles::KeyList> list_;
  bool writable_;
};

}  // namespace

LocalFiles::LocalFiles(const RootFolder& root, Console& console) : root_(root), console_(console) {}

LocalFiles::~LocalFiles() = default;

FileStatus LocalFiles::Open(std::string_view path, FileOrganisation organisation, FileMode mode,
                            FileHandle& handle) {
  const std::optional<DrivePath> parsed = DrivePath::Parse(path);
  if (!parsed) return FileStatus::kBadName;
  std::unique_ptr<File> file;
  const FileStatus status = organisation == FileOrganisation::kLines
                                ? OpenLines(*parsed, mode, file)
                                : OpenList(*parsed, mode, file);
  if (status == FileStatus::kOk) {
    // Numbers count up and are not taken from closed files, so a stale handle fails the check in
    // FileOf instead of reaching another file.
    handle = next_handle_++;
    open_[handle] = std::move(file);
  }
  return status;
}

FileStatus LocalFiles::OpenLines(const DrivePath& path, FileMode mode,
                                 std::unique_ptr<File>& file) {
  if (mode == FileMode::kInputOutput) return FileStatus::kWrongMode;
  const bool output = mode == FileMode::kOutput;
  // The flags do not ask for truncation: the file may be in use by another run, so it is emptied
  // only once the lock is held.
  Opened opened = root_.Open(path, output ? O_WRONLY | O_CREAT : O_RDONLY);
  if (!opened.ok() && !opened.refused.empty()) {
    // The status alone would not say that the file is there, nor what it is.
    console_.WriteLine(opened.Why());
    refused_ = true;
    return FileStatus::kDenied;
  }
  // LastFailure works from errno, so the reason kept in the result is put back first.
  errno = opened.error;
  if (!opened.ok()) {
    const FileStatus failure = LastFailure();
    const std::string why = opened.Why();
    if (output && std::ranges::find(unopened_outputs_, why) == unopened_outputs_.end())
      unopened_outputs_.push_back(why);
    return failure;
  }

  if (output) {
    // A second run would wipe lines of the first that its history already counts as sent; so would
    // any run, where the lock cannot be had at all.
    if (::flock(opened.file.get(), LOCK_EX | LOCK_NB) != 0)
      return errno == EWOULDBLOCK ? FileStatus::kInUse : LastFailure();
    if (::ftruncate(opened.file.get(), 0) != 0) return LastFailure();
    // The lock belongs to the open file, so it survives the move and lasts until the writer closes
    // the descriptor.
    file = std::make_unique<LineWriter>(std::move(opened.file));
    return FileStatus::kOk;
  }
  std::FILE* stream = ::fdopen(opened.file.get(), "rb");
  // The descriptor still belongs to the result here, so returning closes it. Releasing it before
  // this test would leak it.
  if (stream == nullptr) return LastFailure();
  static_cast<void>(opened.file.Release());  // The stream owns it now.
  file = std::make_unique<LineReader>(stream);
  return FileStatus::kOk;
}

FileStatus LocalFiles::OpenList(const DrivePath& path, FileMode mode, std::unique_ptr<File>& file) {
  // The old list is replaced, not cleared, so a handle still open on it keeps its keys through the
  // shared pointer.
  if (mode == FileMode::kOutput) lists_[path.Identity()] = std::make_shared<KeyList>();
  const auto list = lists_.find(path.Identity());
  if (list == lists_.end()) return FileStatus::kMissing;
  file = std::make_unique<OpenKeyList>(list->second, mode != FileMode::kInput);
  return FileStatus::kOk;
}

FileStatus LocalFiles::ReadNext(FileHandle handle, Bytes record) {
  return FileOf(handle).ReadNext(record);
}

FileStatus LocalFiles::ReadByKey(FileHandle handle, std::string_view record) {
  return FileOf(handle).ReadByKey(record);
}

FileStatus LocalFiles::Write(FileHandle handle, std::string_view record) {
  return FileOf(handle).Write(record);
}

FileStatus LocalFiles::Close(FileHandle handle) {
  const FileStatus status = FileOf(handle).Close();
  // The handle is given up even when closing failed, so the caller has one chance to see that
  // status.
  open_.erase(handle);
  return status;
}

bool LocalFiles::RemoveList(std::string_view path) {
  const std::optional<DrivePath> parsed = DrivePath::Parse(path);
  return parsed && lists_.erase(parsed->Identity()) > 0;
}

LocalFiles::File& LocalFiles::FileOf(FileHandle handle) {
  const auto found = open_.find(handle);
  Check(found != open_.end(), "a file handle is one that an open gave and no close took back");
  return *found->second;
}

}  // namespace stel
