#include "platform/store/store_vfs.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/store/log_appends.h"
#include "programa/common/check.h"

namespace stel {
namespace {

// The bytes that SQLite locks in a database file.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kReservedByte = kPendingByte + 1;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;

// The bytes that it locks in the shared index: one for each of its locks, and one that every
// connection that uses the index holds.
constexpr off_t kIndexLocks = off_t{22 + SQLITE_SHM_NLOCK} * 4;
constexpr off_t kIndexInUse = kIndexLocks + SQLITE_SHM_NLOCK;
constexpr int kWriteLock = 0;       // Of the index, held by the one writer of the log.
constexpr int kCheckpointLock = 1;  // Held while the log is copied into the database.

// The log: a header, then frames of a header and a page each.
constexpr sqlite3_int64 kLogHeader = 32;
constexpr sqlite3_int64 kFrameHeader = 24;
// The index: regions of entries for 4096 frames each; the first region's header takes the room
// of 34 of them.
constexpr int kRegionSize = 32 * 1024;
constexpr sqlite3_int64 kFramesInRegion = 4096;
constexpr sqlite3_int64 kIndexHeaderEntries = 34;

constexpr off_t kBlock = 4096;
constexpr int kSectorSize = 4096;

// A lock of that type (F_RDLCK, F_WRLCK or F_UNLCK) on bytes of a file.
struct flock Range(short type, off_t start, off_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  return lock;
}

int Lock(int file, short type, off_t start, off_t length) {
  struct flock lock = Range(type, start, length);
  if (::fcntl(file, F_OFD_SETLK, &lock) == 0) return SQLITE_OK;
  return errno == EAGAIN || errno == EACCES ? SQLITE_BUSY : SQLITE_IOERR_LOCK;
}

// The type of a lock that another holds against a write lock, or F_UNLCK; -1 if it cannot be told.
int OtherLockAgainstWriting(int file, off_t start) {
  struct flock lock = Range(F_WRLCK, start, 1);
  return ::fcntl(file, F_OFD_GETLK, &lock) == 0 ? lock.l_type : -1;
}

int WriteFailure() { return errno == ENOSPC || errno == EDQUOT ? SQLITE_FULL : SQLITE_IOERR_WRITE; }

bool ReadAll(int file, void* buffer, std::size_t size, off_t offset) {
  return ::pread(file, buffer, size, offset) == static_cast<ssize_t>(size);
}

// Which file it is: the one in which the device and the inode were found.
struct Identity {
  bool IsOf(const struct stat& status) const {
    return status.st_dev == device && status.st_ino == inode;
  }
  dev_t device = 0;
  ino_t inode = 0;
};

Identity IdentityOf(int file) {
  struct stat status {};
  return ::fstat(file, &status) == 0 ? Identity{status.st_dev, status.st_ino} : Identity{};
}

// The shared index of a database's log, mapped in units of whole memory pages: a region where
// a page holds one or more of them, several regions in one page where the page is larger.
struct SharedIndex {
  SharedIndex() = default;
  SharedIndex(const SharedIndex&) = delete;
  SharedIndex& operator=(const SharedIndex&) = delete;
  ~SharedIndex() {
    for (void* mapping : mappings) ::munmap(mapping, mapping_size);
  }

  std::string name;  // In the root.
  FileDescriptor file{-1};
  Identity identity;
  std::vector<void*> mappings;
  std::vector<char*> regions;
  std::size_t mapping_size = 0;
};

}  // namespace

struct StoreVfs::FileState {
  enum class Kind { kDatabase, kLog, kOther };

  explicit FileState(StoreVfs& owner) : vfs(owner) {}

  StoreVfs& vfs;
  FileDescriptor descriptor{-1};
  Kind kind = Kind::kOther;
  std::string name;  // In the root; empty for a temporary file.
  Identity identity;
  int lock = SQLITE_LOCK_NONE;
  int chunk = 0;             // Of allocation, in bytes; 0 for none.
  bool sync_folder = false;  // The file is new: its name must reach the disk with it.

  // A database's, with SQLite's name for it, by which its log finds it.
  const char* sqlite_name = nullptr;
  FileState* log = nullptr;
  std::unique_ptr<SharedIndex> index;
  // The root's change time when its names were last found to be this database's files, and
  // whether that time is trusted: whether any change since then is sure to have moved it.
  struct timespec root_changed {};
  bool root_change_trusted = false;

  // A log's.
  FileState* database = nullptr;
  LogAppends appends;
  // A write failed: this write transaction wrote less than SQLite thinks, so nothing more of it
  // may reach the log, its commit least of all.
  bool broken = false;
};

namespace {

using FileState = StoreVfs::FileState;

// What SQLite allocates for a file: its part, then ours.
struct File {
  sqlite3_file base;
  FileState* state;
};
static_assert(std::is_standard_layout_v<File>);

FileState& StateOf(sqlite3_file* file) { return *reinterpret_cast<File*>(file)->state; }
int DescriptorOf(sqlite3_file* file) { return StateOf(file).descriptor.get(); }
StoreVfs& Owner(sqlite3_vfs* vfs) { return *static_cast<StoreVfs*>(vfs->pAppData); }

// Puts the root's names on the disk. A folder that cannot be opened is taken as synced, as
// SQLite's own files take it: false only when the sync itself fails.
bool SyncFolder(const Beneath& root) {
  const FileDescriptor folder(::openat(root.descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return !folder.is_open() || ::fsync(folder.get()) == 0;
}

bool IsNamed(const FileState& owner, const std::string& name, const Identity& identity) {
  struct stat status {};
  return ::fstatat(owner.vfs.root().descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) ==
             0 &&
         identity.IsOf(status);
}

bool Before(const struct timespec& one, const struct timespec& other) {
  return one.tv_sec != other.tv_sec ? one.tv_sec < other.tv_sec : one.tv_nsec < other.tv_nsec;
}

bool Same(const struct timespec& one, const struct timespec& other) {
  return one.tv_sec == other.tv_sec && one.tv_nsec == other.tv_nsec;
}

// A file system keeps its change times to a step of its own: whole seconds, or two, on some, and
// a part of a second on most, 10 ms at the coarsest. Within a step, a second change leaves the
// time as the first one set it. A time with a part of a second comes from a file system of the
// second kind; one without may come from either, and is taken for the coarser.
constexpr long kNanoseconds = 1'000'000'000;
constexpr long kFineStep = 20'000'000;  // Twice the coarsest, to spare.
constexpr long kCoarseStep = 2 * kNanoseconds;

// The earliest moment at which a change is sure to set another time than the one given.
struct timespec StepAfter(const struct timespec& time) {
  const long step = time.tv_nsec != 0 ? kFineStep : kCoarseStep;
  struct timespec after = time;
  after.tv_sec += (after.tv_nsec + step) / kNanoseconds;
  after.tv_nsec = (after.tv_nsec + step) % kNanoseconds;
  return after;
}

// "Refused A, B and C": the names joined.
std::string RefusalOf(const Beneath& root, const std::vector<std::string>& names) {
  std::string refusal = "Refused ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) refusal += i + 1 < names.size() ? ", " : " and ";
    refusal += (root.path() / names[i]).string();
  }
  return refusal;
}

// Whether the database's name and those of its log and index still give the files that it has
// open. A name changes only with a change of the root's entries, which gives the root another
// change time unless it falls within the step of the one before; so the names are looked up
// again whenever the root's change time has moved, or is still within its step.
int RequireOwnFiles(FileState& database, int failure) {
  struct timespec now {};
  struct stat root {};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  const bool root_known = ::fstat(database.vfs.root().descriptor(), &root) == 0;
  if (root_known && database.root_change_trusted && Same(root.st_ctim, database.root_changed))
    return SQLITE_OK;

  std::vector<std::string> moved;
  if (!IsNamed(database, database.name, database.identity)) moved.push_back(database.name);
  if (database.log != nullptr && !IsNamed(database, database.log->name, database.log->identity))
    moved.push_back(database.log->name);
  if (database.index && !IsNamed(database, database.index->name, database.index->identity))
    moved.push_back(database.index->name);
  if (!moved.empty()) {
    database.vfs.Refuse(RefusalOf(database.vfs.root(), moved) +
                        (moved.size() > 1 ? ": they were" : ": it was") +
                        " removed or replaced while the store was in use");
    database.vfs.NoteFilesMoved();
    return failure;
  }
  database.root_changed = root.st_ctim;
  database.root_change_trusted = root_known && !Before(now, StepAfter(root.st_ctim));
  return SQLITE_OK;
}

// The look before a write to a file of the store: the database's own, or its log's.
int LookBeforeWriting(FileState& file, int failure) {
  FileState* database = file.kind == FileState::Kind::kLog ? file.database : &file;
  return file.kind != FileState::Kind::kOther && database != nullptr
             ? RequireOwnFiles(*database, failure)
             : SQLITE_OK;
}

// Moves that many bytes at that offset with `move`, a pread or a pwrite of (done, left, at), again
// where the system moved fewer or was interrupted. Gives how many it moved: fewer only at the end
// of the file, or after a failure, which leaves errno set.
template <typename Move>
std::size_t MoveAll(Move move, std::size_t size, sqlite3_int64 offset) {
  std::size_t done = 0;
  errno = 0;
  while (done < size) {
    const ssize_t moved =
        move(done, size - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (moved < 0 && errno == EINTR) continue;
    if (moved <= 0) break;
    done += static_cast<std::size_t>(moved);
  }
  return done;
}

// Writes all those bytes at that offset.
int WriteAt(int file, const char* bytes, std::size_t size, sqlite3_int64 offset) {
  const auto write = [&](std::size_t done, std::size_t left, off_t at) {
    return ::pwrite(file, bytes + done, left, at);
  };
  return MoveAll(write, size, offset) == size ? SQLITE_OK : WriteFailure();
}

// A log cut short in place counts as moved: the frames that the index holds are gone from it.
int RefuseCutLog(const FileState& log, int failure) {
  log.vfs.Refuse(RefusalOf(log.vfs.root(), {log.name}) +
                 ": it was cut short while the store was in use");
  log.vfs.NoteFilesMoved();
  return failure;
}

// A log that another program cut in place ends before where this connection's frames go: a write
// there would leave a hole of zeros where the index has frames, which a checkpoint would copy into
// the database.
int RequireNoHole(const FileState& log, sqlite3_int64 offset) {
  struct stat status {};
  if (::fstat(log.descriptor.get(), &status) != 0) return SQLITE_IOERR_FSTAT;
  return status.st_size >= offset ? SQLITE_OK : RefuseCutLog(log, SQLITE_IOERR_WRITE);
}

// Writes those bytes of the log after a look, unless the transaction is broken; a failure breaks
// it.
int WriteToLog(FileState& log, std::string_view bytes, sqlite3_int64 offset) {
  if (log.broken) return SQLITE_IOERR_WRITE;
  int result = LookBeforeWriting(log, SQLITE_IOERR_WRITE);
  if (result == SQLITE_OK) result = RequireNoHole(log, offset);
  if (result == SQLITE_OK)
    result = WriteAt(log.descriptor.get(), bytes.data(), bytes.size(), offset);
  if (result != SQLITE_OK) log.broken = true;
  return result;
}

// Writes what the log holds back, in one write after one look.
int WriteHeld(FileState& log) {
  if (log.appends.empty()) return SQLITE_OK;
  const int result = WriteToLog(log, log.appends.bytes(), log.appends.offset());
  if (result == SQLITE_OK) {
    log.appends.Written();
  } else {
    log.appends.Drop();
  }
  return result;
}

// A write transaction begins or ends with the write lock. Nothing that it held may be lost with
// a commit: a commit frame is written as soon as it is whole, so what is still held when the lock
// is given up are frames of a transaction that rolled back, which nobody reads, for the next
// writer writes over frames past the last commit.
void BeginWriting(FileState& log) {
  Check(log.appends.empty(), "nothing is held when the write lock is taken");
  log.appends.Begin();
  log.broken = false;
}

void EndWriting(FileState& log) {
  Check(!log.appends.holds_commit() || log.broken,
        "a commit is in the log when the write lock is given up");
  log.appends.Drop();
  log.broken = false;
}

int WriteLog(FileState& log, const char* bytes, int amount, sqlite3_int64 offset) {
  if (log.broken) return SQLITE_IOERR_WRITE;
  const std::string_view written(bytes, static_cast<std::size_t>(amount));
  LogAppends::Place place = log.appends.Take(written, offset);
  if (place != LogAppends::Place::kHeld) {
    if (const int result = WriteHeld(log); result != SQLITE_OK) return result;
  }
  if (place == LogAppends::Place::kRewrite) return WriteToLog(log, written, offset);
  if (place == LogAppends::Place::kHeldAfter) place = log.appends.Take(written, offset);
  Check(place == LogAppends::Place::kHeld, "an append is held once what was held is written");
  return log.appends.due() ? WriteHeld(log) : SQLITE_OK;
}

// For any other use of the log, what it holds back must be in it: a read of a frame that the
// transaction spilled, or before its checksum is written anew; a sync, of the header of a log
// started afresh, which must reach the disk before its frames, or of a commit under synchronous =
// FULL; the size, which recovery and a checkpoint take; a truncation.
int WithHeldWritten(sqlite3_file* file) {
  FileState& state = StateOf(file);
  return state.kind == FileState::Kind::kLog ? WriteHeld(state) : SQLITE_OK;
}

int Close(sqlite3_file* file) {
  FileState* state = reinterpret_cast<File*>(file)->state;
  if (state->kind == FileState::Kind::kDatabase) {
    state->vfs.Leave(state);
    if (state->log != nullptr) state->log->database = nullptr;
  }
  if (state->database != nullptr) state->database->log = nullptr;
  delete state;
  return SQLITE_OK;
}

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  if (const int result = WithHeldWritten(file); result != SQLITE_OK) return result;
  auto* bytes = static_cast<char*>(buffer);
  const auto wanted = static_cast<std::size_t>(amount);
  const int descriptor = DescriptorOf(file);
  const auto read = [&](std::size_t done, std::size_t left, off_t at) {
    return ::pread(descriptor, bytes + done, left, at);
  };
  const std::size_t got = MoveAll(read, wanted, offset);
  if (got < wanted && errno != 0) return SQLITE_IOERR_READ;
  if (got == wanted) return SQLITE_OK;
  std::memset(bytes + got, 0, wanted - got);  // SQLite relies on this.
  // SQLite reads of its log only what its size or its index says is there: what is missing was
  // cut away.
  const FileState& state = StateOf(file);
  if (state.kind == FileState::Kind::kLog) return RefuseCutLog(state, SQLITE_IOERR_SHORT_READ);
  return SQLITE_IOERR_SHORT_READ;
}

// Every write to the database or its log follows a look at the store's names.
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  FileState& state = StateOf(file);
  const auto* bytes = static_cast<const char*>(buffer);
  if (state.kind == FileState::Kind::kLog) return WriteLog(state, bytes, amount, offset);
  if (const int result = LookBeforeWriting(state, SQLITE_IOERR_WRITE); result != SQLITE_OK)
    return result;
  return WriteAt(state.descriptor.get(), bytes, static_cast<std::size_t>(amount), offset);
}

sqlite3_int64 RoundedUp(sqlite3_int64 size, int chunk) {
  return chunk > 0 ? (size + chunk - 1) / chunk * chunk : size;
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  FileState& state = StateOf(file);
  if (const int result = WithHeldWritten(file); result != SQLITE_OK) return result;
  if (const int result = LookBeforeWriting(state, SQLITE_IOERR_TRUNCATE); result != SQLITE_OK)
    return result;
  return ::ftruncate(state.descriptor.get(), static_cast<off_t>(RoundedUp(size, state.chunk))) == 0
             ? SQLITE_OK
             : SQLITE_IOERR_TRUNCATE;
}

int Sync(sqlite3_file* file, int /*flags*/) {
  FileState& state = StateOf(file);
  if (const int result = WithHeldWritten(file); result != SQLITE_OK) return result;
  if (::fdatasync(state.descriptor.get()) != 0) return SQLITE_IOERR_FSYNC;
  // As SQLite's own files do, a folder that cannot be synced fails nothing here: the file's own
  // sync has done what can be done.
  if (std::exchange(state.sync_folder, false)) static_cast<void>(SyncFolder(state.vfs.root()));
  return SQLITE_OK;
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
  if (const int result = WithHeldWritten(file); result != SQLITE_OK) return result;
  struct stat status {};
  if (::fstat(DescriptorOf(file), &status) != 0) return SQLITE_IOERR_FSTAT;
  *size = status.st_size;
  return SQLITE_OK;
}

// Allocates the blocks up to that size, so that writes within it cannot fail for want of room.
int Allocate(const FileState& state, sqlite3_int64 size) {
  struct stat status {};
  const int file = state.descriptor.get();
  if (::fstat(file, &status) != 0) return SQLITE_IOERR_FSTAT;
  const auto end = static_cast<off_t>(RoundedUp(size, state.chunk));
  if (end <= status.st_size) return SQLITE_OK;
  const int error = ::posix_fallocate(file, status.st_size, end - status.st_size);
  errno = error;
  return error == 0 ? SQLITE_OK : WriteFailure();
}

// Allocates the blocks of those bytes and leaves the file's length as it is. Where the file system
// cannot, the part past the end is written with zeros, which is what a file that grows is given.
int Reserve(int file, off_t start, off_t end) {
  if (::fallocate(file, FALLOC_FL_KEEP_SIZE, start, end - start) == 0) return SQLITE_OK;
  if (errno != EOPNOTSUPP) return WriteFailure();
  struct stat status {};
  if (::fstat(file, &status) != 0) return SQLITE_IOERR_FSTAT;
  const std::vector<char> zeros(static_cast<std::size_t>(kBlock), 0);
  for (off_t at = std::max(start, status.st_size); at < end; at += kBlock) {
    const auto size = static_cast<std::size_t>(std::min(end - at, kBlock));
    if (const int result = WriteAt(file, zeros.data(), size, at); result != SQLITE_OK)
      return result;
  }
  return SQLITE_OK;
}

// Whether the file's name in the root now names another file, or none.
bool HasMoved(const FileState& state) { return !IsNamed(state, state.name, state.identity); }

int FileControl(sqlite3_file* file, int operation, void* argument) {
  FileState& state = StateOf(file);
  switch (operation) {
    case SQLITE_FCNTL_LOCKSTATE:
      *static_cast<int*>(argument) = state.lock;
      return SQLITE_OK;
    case SQLITE_FCNTL_CHUNK_SIZE:
      state.chunk = *static_cast<int*>(argument);
      return SQLITE_OK;
    case SQLITE_FCNTL_SIZE_HINT:
      // As SQLite's own files do: a size is allocated ahead only for a file with a chunk size.
      return state.chunk > 0 ? Allocate(state, *static_cast<sqlite3_int64*>(argument)) : SQLITE_OK;
    case SQLITE_FCNTL_HAS_MOVED:
      *static_cast<int*>(argument) = !state.name.empty() && HasMoved(state) ? 1 : 0;
      return SQLITE_OK;
    case SQLITE_FCNTL_VFSNAME:
      *static_cast<char**>(argument) = sqlite3_mprintf("%s", state.vfs.name());
      return SQLITE_OK;
    default:
      return SQLITE_NOTFOUND;
  }
}

// SQLite's levels: a shared lock for readers, a reserved one for the writer, pending while it
// waits for the readers to go, exclusive when they have.
int LockFile(sqlite3_file* file, int level) {
  FileState& state = StateOf(file);
  const int descriptor = state.descriptor.get();
  if (state.lock >= level) return SQLITE_OK;
  if (level == SQLITE_LOCK_SHARED) {
    // A reader that finds the pending byte taken must not come in.
    int result = Lock(descriptor, F_RDLCK, kPendingByte, 1);
    if (result != SQLITE_OK) return result;
    result = Lock(descriptor, F_RDLCK, kSharedFirst, kSharedSize);
    if (const int unlocked = Lock(descriptor, F_UNLCK, kPendingByte, 1); result == SQLITE_OK)
      result = unlocked;
    if (result == SQLITE_OK) state.lock = SQLITE_LOCK_SHARED;
    return result;
  }
  if (level == SQLITE_LOCK_RESERVED) {
    const int result = Lock(descriptor, F_WRLCK, kReservedByte, 1);
    if (result == SQLITE_OK) state.lock = SQLITE_LOCK_RESERVED;
    return result;
  }
  // The last connection to close takes the database to itself, copies the log into it and
  // removes the log and the index by their names, which must still be its own.
  if (state.kind == FileState::Kind::kDatabase) {
    if (const int result = RequireOwnFiles(state, SQLITE_IOERR_LOCK); result != SQLITE_OK)
      return result;
  }
  if (state.lock < SQLITE_LOCK_PENDING) {
    const int result = Lock(descriptor, F_WRLCK, kPendingByte, 1);
    if (result != SQLITE_OK) return result;
    state.lock = SQLITE_LOCK_PENDING;
  }
  const int result = Lock(descriptor, F_WRLCK, kSharedFirst, kSharedSize);
  if (result == SQLITE_OK) state.lock = SQLITE_LOCK_EXCLUSIVE;
  return result;
}

int UnlockFile(sqlite3_file* file, int level) {
  FileState& state = StateOf(file);
  const int descriptor = state.descriptor.get();
  if (state.lock <= level) return SQLITE_OK;
  if (level == SQLITE_LOCK_SHARED) {
    if (Lock(descriptor, F_RDLCK, kSharedFirst, kSharedSize) != SQLITE_OK)
      return SQLITE_IOERR_RDLOCK;
    if (Lock(descriptor, F_UNLCK, kPendingByte, 2) != SQLITE_OK) return SQLITE_IOERR_UNLOCK;
  } else if (Lock(descriptor, F_UNLCK, 0, 0) != SQLITE_OK) {
    return SQLITE_IOERR_UNLOCK;
  }
  state.lock = level;
  return SQLITE_OK;
}

int CheckReservedLock(sqlite3_file* file, int* reserved) {
  const FileState& state = StateOf(file);
  if (state.lock > SQLITE_LOCK_SHARED) {
    *reserved = 1;
    return SQLITE_OK;
  }
  const int other = OtherLockAgainstWriting(state.descriptor.get(), kReservedByte);
  if (other < 0) return SQLITE_IOERR_CHECKRESERVEDLOCK;
  *reserved = other != F_UNLCK ? 1 : 0;
  return SQLITE_OK;
}

int SectorSize(sqlite3_file* /*file*/) { return kSectorSize; }

int DeviceCharacteristics(sqlite3_file* /*file*/) { return SQLITE_IOCAP_POWERSAFE_OVERWRITE; }

// The index's header, of which SQLite keeps two copies, in the byte order of the machine.
struct IndexHeader {
  std::uint32_t version;
  std::uint32_t unused;
  std::uint32_t change;
  std::uint8_t is_initialised;
  std::uint8_t big_endian_checksums;
  std::uint16_t page_size;  // 65536 is written as 1.
  std::uint32_t last_frame;
  std::uint32_t pages;
  std::array<std::uint32_t, 2> last_frame_checksum;
  std::array<std::uint8_t, 8> salt;  // As the log's header has it.
  std::array<std::uint32_t, 2> checksum;

  bool operator==(const IndexHeader&) const = default;

  // Known once the log has a frame.
  sqlite3_int64 frame_size() const {
    return (page_size & 0xfe00) + ((page_size & 1) << 16) + kFrameHeader;
  }
};
static_assert(sizeof(IndexHeader) == 48);

// The header as a writer left it whole: its two copies agree. `read` gives both copies.
template <typename Read>
bool ReadWholeIndexHeader(Read read, IndexHeader& header) {
  std::array<IndexHeader, 2> copies{};
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (!read(copies)) return false;
    if (copies[0] == copies[1]) {
      header = copies[0];
      return true;
    }
  }
  return false;
}

bool ReadIndexHeader(int index, IndexHeader& header) {
  return ReadWholeIndexHeader(
      [index](std::array<IndexHeader, 2>& copies) {
        return ReadAll(index, copies.data(), sizeof copies, 0);
      },
      header);
}

// The same from the connection's mapping of the index, where it has one: no call of the system.
bool ReadIndexHeader(const SharedIndex& index, IndexHeader& header) {
  if (index.regions.empty()) return ReadIndexHeader(index.file.get(), header);
  return ReadWholeIndexHeader(
      [&index](std::array<IndexHeader, 2>& copies) {
        std::atomic_thread_fence(std::memory_order_acquire);
        std::memcpy(copies.data(), index.regions[0], sizeof copies);
        return true;
      },
      header);
}

std::uint32_t BigEndian(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// Whether the log holds the last frame that the index knows of: its salt and checksum. A log
// that was removed or replaced under the index's other users does not.
bool LogHoldsIndex(int log, const IndexHeader& header) {
  if (header.is_initialised == 0 || header.last_frame == 0) return true;
  std::array<std::uint8_t, kLogHeader> log_header{};
  std::array<std::uint8_t, kFrameHeader> frame{};
  const sqlite3_int64 frame_at = kLogHeader + (header.last_frame - 1) * header.frame_size();
  return ReadAll(log, log_header.data(), log_header.size(), 0) &&
         ReadAll(log, frame.data(), frame.size(), static_cast<off_t>(frame_at)) &&
         std::equal(header.salt.begin(), header.salt.end(), log_header.begin() + 16) &&
         std::equal(header.salt.begin(), header.salt.end(), frame.begin() + 8) &&
         BigEndian(&frame[16]) == header.last_frame_checksum[0] &&
         BigEndian(&frame[20]) == header.last_frame_checksum[1];
}

// A connection that joins an index that others use must find in its log what the index says.
// A writer may change both meanwhile, so it is only a mismatch when the index stayed the same.
int RequireLogOfIndex(const FileState& database, int index) {
  if (database.log == nullptr) return SQLITE_OK;
  for (int attempt = 0; attempt < 100; ++attempt) {
    IndexHeader before{};
    IndexHeader after{};
    if (!ReadIndexHeader(index, before)) return SQLITE_BUSY;
    if (LogHoldsIndex(database.log->descriptor.get(), before)) return SQLITE_OK;
    if (ReadIndexHeader(index, after) && after == before) {
      database.vfs.Refuse(RefusalOf(database.vfs.root(), {database.log->name}) +
                          ": it is not the log that the store's other users write");
      return SQLITE_IOERR_SHMOPEN;
    }
  }
  return SQLITE_BUSY;
}

// The first connection to use the index finds nobody else holding it, and starts it afresh, for a
// crash may have left anything in it; later ones join it. One that comes while it is being
// started is told to try again.
int OpenIndex(FileState& state) {
  auto index = std::make_unique<SharedIndex>();
  index->name = state.name + "-shm";
  index->file = state.vfs.Open(index->name, O_RDWR | O_CREAT);
  if (!index->file.is_open()) return SQLITE_CANTOPEN;
  const int descriptor = index->file.get();
  index->identity = IdentityOf(descriptor);
  const int other = OtherLockAgainstWriting(descriptor, kIndexInUse);
  if (other < 0) return SQLITE_IOERR_LOCK;
  if (other == F_WRLCK) return SQLITE_BUSY;
  if (other == F_UNLCK) {
    if (const int result = Lock(descriptor, F_WRLCK, kIndexInUse, 1); result != SQLITE_OK)
      return result;
    if (::ftruncate(descriptor, 3) != 0) return SQLITE_IOERR_SHMOPEN;
  }
  if (const int result = Lock(descriptor, F_RDLCK, kIndexInUse, 1); result != SQLITE_OK)
    return result;
  if (other == F_RDLCK) {
    if (const int result = RequireLogOfIndex(state, descriptor); result != SQLITE_OK) return result;
  }
  state.index = std::move(index);
  return SQLITE_OK;
}

// Gives the file that length with every block of it allocated, whatever the file system's block
// size: a mapped page that the disk has no room for would fault when it is first written.
int Lengthen(int file, off_t length) {
  struct stat status {};
  if (::fstat(file, &status) != 0) return SQLITE_IOERR_SHMSIZE;
  if (status.st_size >= length) return SQLITE_OK;
  const int error = ::posix_fallocate(file, status.st_size, length - status.st_size);
  if (error == 0) return SQLITE_OK;
  return error == ENOSPC || error == EDQUOT ? SQLITE_FULL : SQLITE_IOERR_SHMSIZE;
}

int MapIndex(sqlite3_file* file, int region, int region_size, int extend, void volatile** mapped) {
  FileState& state = StateOf(file);
  if (!state.index) {
    if (const int result = OpenIndex(state); result != SQLITE_OK) return result;
  }
  SharedIndex& index = *state.index;
  const auto wanted = static_cast<std::size_t>(region);
  if (wanted < index.regions.size()) {
    *mapped = index.regions[wanted];
    return SQLITE_OK;
  }
  const int descriptor = index.file.get();
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return SQLITE_IOERR_SHMSIZE;
  if (status.st_size < off_t{region + 1} * region_size && extend == 0) {
    *mapped = nullptr;
    return SQLITE_OK;
  }
  // Whole mappings: the rest of the last one's regions are zeros, which is what a new region is.
  const auto size = static_cast<std::size_t>(region_size);
  index.mapping_size = std::max(state.vfs.memory_page(), size);
  const std::size_t per_mapping = index.mapping_size / size;
  const std::size_t mappings = wanted / per_mapping + 1;
  const auto length = static_cast<off_t>(mappings * index.mapping_size);
  if (status.st_size < length) {
    if (const int result = Lengthen(descriptor, length); result != SQLITE_OK) return result;
  }
  while (index.mappings.size() < mappings) {
    void* mapping =
        ::mmap(nullptr, index.mapping_size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor,
               static_cast<off_t>(index.mappings.size() * index.mapping_size));
    if (mapping == MAP_FAILED) return SQLITE_IOERR_SHMMAP;
    index.mappings.push_back(mapping);
    for (std::size_t part = 0; part < per_mapping; ++part)
      index.regions.push_back(static_cast<char*>(mapping) + part * size);
  }
  *mapped = index.regions[wanted];
  return SQLITE_OK;
}

int LockIndex(sqlite3_file* file, int offset, int count, int flags) {
  FileState& state = StateOf(file);
  if (!state.index) return SQLITE_IOERR_SHMLOCK;
  short type = F_WRLCK;
  if ((flags & SQLITE_SHM_UNLOCK) != 0) {
    type = F_UNLCK;
  } else if ((flags & SQLITE_SHM_SHARED) != 0) {
    type = F_RDLCK;
  }
  // The writer and the checkpointer look before they begin: one that goes on with an index that
  // others no longer use would read an old state of the store, and write nothing, unrefused.
  if (type == F_WRLCK && offset <= kCheckpointLock) {
    if (const int result = RequireOwnFiles(state, SQLITE_IOERR_SHMLOCK); result != SQLITE_OK)
      return result;
  }
  // The write lock begins and ends a write transaction.
  const bool write_lock = offset == kWriteLock && state.log != nullptr;
  if (write_lock && type == F_UNLCK) EndWriting(*state.log);
  const int result = Lock(state.index->file.get(), type, kIndexLocks + offset, count);
  if (write_lock && type == F_WRLCK && result == SQLITE_OK) BeginWriting(*state.log);
  return result;
}

void IndexBarrier(sqlite3_file* /*file*/) { std::atomic_thread_fence(std::memory_order_seq_cst); }

// The locks go with the index's descriptor.
int UnmapIndex(sqlite3_file* file, int remove) {
  FileState& state = StateOf(file);
  if (!state.index) return SQLITE_OK;
  const std::string name = state.index->name;
  const bool own_name = IsNamed(state, name, state.index->identity);
  state.index.reset();
  if (remove != 0 && own_name) ::unlinkat(state.vfs.root().descriptor(), name.c_str(), 0);
  return SQLITE_OK;
}

constexpr sqlite3_io_methods kMethods = {
    .iVersion = 2,
    .xClose = Close,
    .xRead = Read,
    .xWrite = Write,
    .xTruncate = Truncate,
    .xSync = Sync,
    .xFileSize = FileSize,
    .xLock = LockFile,
    .xUnlock = UnlockFile,
    .xCheckReservedLock = CheckReservedLock,
    .xFileControl = FileControl,
    .xSectorSize = SectorSize,
    .xDeviceCharacteristics = DeviceCharacteristics,
    .xShmMap = MapIndex,
    .xShmLock = LockIndex,
    .xShmBarrier = IndexBarrier,
    .xShmUnmap = UnmapIndex,
    .xFetch = nullptr,
    .xUnfetch = nullptr,
};

// A file without a name, in the root, or in memory where the root's file system has none.
FileDescriptor TemporaryFile(const Beneath& root) {
  FileDescriptor file(::openat(root.descriptor(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (!file.is_open()) file = FileDescriptor(::memfd_create("stel-temporary", MFD_CLOEXEC));
  return file;
}

int OpenFile(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
             int* flags_out) {
  StoreVfs& owner = Owner(vfs);
  auto& ours = *reinterpret_cast<File*>(file);
  ours.base.pMethods = nullptr;  // Until it is open.
  auto state = std::make_unique<FileState>(owner);
  if (name == nullptr) {
    state->descriptor = TemporaryFile(owner.root());
    if (!state->descriptor.is_open()) return SQLITE_CANTOPEN;
  } else {
    state->name = name;
    int access = (flags & SQLITE_OPEN_READWRITE) != 0 ? O_RDWR : O_RDONLY;
    if ((flags & SQLITE_OPEN_CREATE) != 0) access |= O_CREAT;
    if ((flags & SQLITE_OPEN_EXCLUSIVE) != 0) access |= O_EXCL;
    state->descriptor = owner.Open(state->name, access);
    if (!state->descriptor.is_open()) return SQLITE_CANTOPEN;
    state->identity = IdentityOf(state->descriptor.get());
    if ((flags & SQLITE_OPEN_DELETEONCLOSE) != 0)
      ::unlinkat(owner.root().descriptor(), name, 0);  // It is open, and needs no name.
    state->sync_folder = (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) != 0;
  }
  if ((flags & SQLITE_OPEN_MAIN_DB) != 0 && name != nullptr) {
    state->kind = FileState::Kind::kDatabase;
    state->sqlite_name = name;
    owner.Enrol(state.get());
  } else if ((flags & SQLITE_OPEN_WAL) != 0) {
    state->kind = FileState::Kind::kLog;
    state->database = owner.DatabaseNamed(sqlite3_filename_database(name));
    if (state->database != nullptr) state->database->log = state.get();
  }
  if (flags_out != nullptr) *flags_out = flags;
  ours.state = state.release();
  ours.base.pMethods = &kMethods;
  return SQLITE_OK;
}

int Delete(sqlite3_vfs* vfs, const char* name, int sync_folder) {
  const Beneath& root = Owner(vfs).root();
  if (::unlinkat(root.descriptor(), name, 0) != 0) {
    return errno == ENOENT ? SQLITE_IOERR_DELETE_NOENT : SQLITE_IOERR_DELETE;
  }
  // As SQLite's own files do, a removal that must reach the disk fails where the folder's sync
  // does: the caller asked for it so that the file does not come back after a power cut.
  return sync_folder == 0 || SyncFolder(root) ? SQLITE_OK : SQLITE_IOERR_DIR_FSYNC;
}

// A file that is there and not a regular one is said to be, so that opening it is refused.
int Access(sqlite3_vfs* vfs, const char* name, int what, int* result) {
  const int root = Owner(vfs).root().descriptor();
  struct stat status {};
  const bool there = ::fstatat(root, name, &status, AT_SYMLINK_NOFOLLOW) == 0;
  if (what == SQLITE_ACCESS_EXISTS) {
    *result = there && (!S_ISREG(status.st_mode) || status.st_size > 0) ? 1 : 0;
  } else {
    *result = there && ::faccessat(root, name, R_OK | W_OK, AT_SYMLINK_NOFOLLOW) == 0 ? 1 : 0;
  }
  return SQLITE_OK;
}

// Names are those of files in the root, and stay as they are.
int FullPathname(sqlite3_vfs* /*vfs*/, const char* name, int size, char* full) {
  const std::size_t length = std::strlen(name);
  if (length + 1 > static_cast<std::size_t>(size)) return SQLITE_CANTOPEN;
  std::memcpy(full, name, length + 1);
  return SQLITE_OK;
}

sqlite3_vfs* System() { return sqlite3_vfs_find(nullptr); }

int Randomness(sqlite3_vfs* /*vfs*/, int size, char* bytes) {
  return System()->xRandomness(System(), size, bytes);
}
int Sleep(sqlite3_vfs* /*vfs*/, int microseconds) {
  return System()->xSleep(System(), microseconds);
}
int CurrentTime(sqlite3_vfs* /*vfs*/, double* now) { return System()->xCurrentTime(System(), now); }
int LastError(sqlite3_vfs* /*vfs*/, int size, char* text) {
  return System()->xGetLastError(System(), size, text);
}
int CurrentTimeInt64(sqlite3_vfs* /*vfs*/, sqlite3_int64* now) {
  return System()->xCurrentTimeInt64(System(), now);
}

// The entry of that frame of the log is in this region of the index.
int RegionOf(sqlite3_int64 frame) {
  return static_cast<int>((frame + kIndexHeaderEntries - 1) / kFramesInRegion);
}

}  // namespace

StoreVfs::StoreVfs(Beneath root, std::size_t memory_page)
    : root_(std::move(root)),
      memory_page_(memory_page > 0 ? memory_page
                                   : static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))) {
  static std::atomic<unsigned> count = 0;
  name_ = "stel-root-" + std::to_string(++count);
  vfs_ = {
      .iVersion = 2,
      .szOsFile = sizeof(File),
      .mxPathname = 512,
      .pNext = nullptr,
      .zName = name_.c_str(),
      .pAppData = this,
      .xOpen = OpenFile,
      .xDelete = Delete,
      .xAccess = Access,
      .xFullPathname = FullPathname,
      .xDlOpen = nullptr,
      .xDlError = nullptr,
      .xDlSym = nullptr,
      .xDlClose = nullptr,
      .xRandomness = Randomness,
      .xSleep = Sleep,
      .xCurrentTime = CurrentTime,
      .xGetLastError = LastError,
      .xCurrentTimeInt64 = CurrentTimeInt64,
      .xSetSystemCall = nullptr,
      .xGetSystemCall = nullptr,
      .xNextSystemCall = nullptr,
  };
  sqlite3_vfs_register(&vfs_, 0);
}

StoreVfs::~StoreVfs() {
  sqlite3_vfs_unregister(&vfs_);
  if (kept_) return;
  for (const Made& made : made_) {
    struct stat status {};
    if (::fstatat(root_.descriptor(), made.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        status.st_dev == made.device && status.st_ino == made.inode && status.st_size == 0) {
      ::unlinkat(root_.descriptor(), made.name.c_str(), 0);
    }
  }
}

FileDescriptor StoreVfs::Open(const std::string& name, int flags) {
  // Only a store not yet kept notes what it makes.
  const bool noting = !kept_ && (flags & O_CREAT) != 0;
  struct stat status {};
  const bool there =
      noting && ::fstatat(root_.descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
  Opened opened = root_.Open(name, flags);
  if (!opened.ok()) {
    Refuse(opened.Why());
  } else if (noting && !there && ::fstat(opened.file.get(), &status) == 0) {
    const std::scoped_lock lock(mutex_);
    made_.push_back({name, status.st_dev, status.st_ino});
  }
  return std::move(opened.file);
}

std::string StoreVfs::TakeRefusal() {
  const std::scoped_lock lock(mutex_);
  return std::exchange(refusal_, {});
}

bool StoreVfs::has_refusal() const {
  const std::scoped_lock lock(mutex_);
  return !refusal_.empty();
}

void StoreVfs::Refuse(std::string why) {
  const std::scoped_lock lock(mutex_);
  refusal_ = std::move(why);
}

void StoreVfs::Enrol(FileState* database) {
  const std::scoped_lock lock(mutex_);
  databases_.push_back(database);
}

void StoreVfs::Leave(FileState* database) {
  const std::scoped_lock lock(mutex_);
  std::erase(databases_, database);
}

StoreVfs::FileState* StoreVfs::DatabaseNamed(const char* sqlite_name) {
  const std::scoped_lock lock(mutex_);
  const auto found = std::ranges::find(databases_, sqlite_name, &FileState::sqlite_name);
  return found != databases_.end() ? *found : nullptr;
}

// The next frames go where the transaction's last one ended; before it has written one, after
// the log's last committed frame, or at its start if the log begins afresh.
int StoreVfs::MakeRoomForFrames(sqlite3_file* database, int frames, int page_size) {
  if (database->pMethods != &kMethods) return SQLITE_MISUSE;
  FileState& state = StateOf(database);
  if (state.log == nullptr || !state.index) return SQLITE_MISUSE;
  if (const int result = WriteHeld(*state.log); result != SQLITE_OK) return result;
  IndexHeader header{};
  if (!ReadIndexHeader(state.index->file.get(), header)) return SQLITE_IOERR_SHMSIZE;
  const sqlite3_int64 frame_size = page_size + kFrameHeader;
  std::vector<sqlite3_int64> starts = {state.log->appends.end()};
  if (state.log->appends.end() == 0) starts = {kLogHeader + header.last_frame * frame_size, 0};
  for (const sqlite3_int64 start : starts) {
    const sqlite3_int64 end = std::max(start, kLogHeader) + frames * frame_size;
    const sqlite3_int64 last_frame = (end - kLogHeader) / frame_size;
    if (const int result = Reserve(state.log->descriptor.get(), static_cast<off_t>(start),
                                   static_cast<off_t>(end));
        result != SQLITE_OK) {
      return result;
    }
    void volatile* mapped = nullptr;
    if (const int result = MapIndex(database, RegionOf(last_frame), kRegionSize, 1, &mapped);
        result != SQLITE_OK) {
      return result;
    }
  }
  return SQLITE_OK;
}

// The look of a call that may only read: the names, as before a write, and the log's length,
// which must hold every frame that the index gives. A writer changes the index only once the
// frames are in the log, and nobody else cuts it while this connection has it open, so a log that
// ends before an index that stayed the same meanwhile was cut.
int StoreVfs::LookAtFiles(sqlite3_file* database) {
  if (database->pMethods != &kMethods) return SQLITE_MISUSE;
  FileState& state = StateOf(database);
  if (const int result = RequireOwnFiles(state, SQLITE_IOERR); result != SQLITE_OK) return result;
  if (state.log == nullptr || !state.index) return SQLITE_OK;
  const SharedIndex& index = *state.index;
  IndexHeader before{};
  IndexHeader after{};
  struct stat log {};
  if (!ReadIndexHeader(index, before) || before.is_initialised == 0 || before.last_frame == 0)
    return SQLITE_OK;
  if (::fstat(state.log->descriptor.get(), &log) != 0) return SQLITE_IOERR_FSTAT;
  const sqlite3_int64 frames_end =
      kLogHeader + sqlite3_int64{before.last_frame} * before.frame_size();
  if (log.st_size >= frames_end || !ReadIndexHeader(index, after) || !(after == before))
    return SQLITE_OK;
  return RefuseCutLog(*state.log, SQLITE_IOERR);
}

}  // namespace stel
