#include "platform/store/store_vfs.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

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

constexpr off_t kSystemPage = 4096;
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
int HeldAgainstWriting(int file, off_t start) {
  struct flock lock = Range(F_WRLCK, start, 1);
  return ::fcntl(file, F_OFD_GETLK, &lock) == 0 ? lock.l_type : -1;
}

int WriteFailure() { return errno == ENOSPC || errno == EDQUOT ? SQLITE_FULL : SQLITE_IOERR_WRITE; }

// The shared index of a database's log, mapped region by region.
struct SharedIndex {
  SharedIndex() = default;
  SharedIndex(const SharedIndex&) = delete;
  SharedIndex& operator=(const SharedIndex&) = delete;
  ~SharedIndex() {
    for (void* region : regions) ::munmap(region, static_cast<std::size_t>(region_size));
  }

  FileDescriptor file{-1};
  std::vector<void*> regions;
  int region_size = 0;
};

struct FileState {
  explicit FileState(StoreVfs& owner) : vfs(owner) {}

  StoreVfs& vfs;
  FileDescriptor descriptor{-1};
  std::string name;  // In the root; empty for a temporary file.
  int lock = SQLITE_LOCK_NONE;
  int chunk = 0;             // Of allocation, in bytes; 0 for none.
  bool sync_folder = false;  // The file is new: its name must reach the disk with it.
  std::unique_ptr<SharedIndex> index;
};

// What SQLite allocates for a file: its part, then ours.
struct File {
  sqlite3_file base;
  FileState* state;
};
static_assert(std::is_standard_layout_v<File>);

FileState& StateOf(sqlite3_file* file) { return *reinterpret_cast<File*>(file)->state; }
int DescriptorOf(sqlite3_file* file) { return StateOf(file).descriptor.get(); }
StoreVfs& Owner(sqlite3_vfs* vfs) { return *static_cast<StoreVfs*>(vfs->pAppData); }

int SyncFolder(const Beneath& root) {
  const FileDescriptor folder(::openat(root.descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return folder.is_open() && ::fsync(folder.get()) == 0 ? SQLITE_OK : SQLITE_IOERR_DIR_FSYNC;
}

int Close(sqlite3_file* file) {
  delete reinterpret_cast<File*>(file)->state;
  return SQLITE_OK;
}

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  auto* bytes = static_cast<char*>(buffer);
  const auto wanted = static_cast<std::size_t>(amount);
  std::size_t got = 0;
  while (got < wanted) {
    const ssize_t read = ::pread(DescriptorOf(file), bytes + got, wanted - got,
                                 static_cast<off_t>(offset + static_cast<sqlite3_int64>(got)));
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return SQLITE_IOERR_READ;
    if (read == 0) break;
    got += static_cast<std::size_t>(read);
  }
  if (got == wanted) return SQLITE_OK;
  std::memset(bytes + got, 0, wanted - got);  // SQLite relies on this.
  return SQLITE_IOERR_SHORT_READ;
}

int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  const auto* bytes = static_cast<const char*>(buffer);
  const auto wanted = static_cast<std::size_t>(amount);
  for (std::size_t done = 0; done < wanted;) {
    const ssize_t written = ::pwrite(DescriptorOf(file), bytes + done, wanted - done,
                                     static_cast<off_t>(offset + static_cast<sqlite3_int64>(done)));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return WriteFailure();
    done += static_cast<std::size_t>(written);
  }
  return SQLITE_OK;
}

sqlite3_int64 RoundedUp(sqlite3_int64 size, int chunk) {
  return chunk > 0 ? (size + chunk - 1) / chunk * chunk : size;
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  const FileState& state = StateOf(file);
  return ::ftruncate(state.descriptor.get(), static_cast<off_t>(RoundedUp(size, state.chunk))) == 0
             ? SQLITE_OK
             : SQLITE_IOERR_TRUNCATE;
}

int Sync(sqlite3_file* file, int /*flags*/) {
  FileState& state = StateOf(file);
  if (::fdatasync(state.descriptor.get()) != 0) return SQLITE_IOERR_FSYNC;
  if (!std::exchange(state.sync_folder, false)) return SQLITE_OK;
  return SyncFolder(state.vfs.root());
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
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

// Whether the file's name in the root now names another file, or none.
bool HasMoved(const FileState& state) {
  struct stat named {};
  struct stat opened {};
  return ::fstatat(state.vfs.root().descriptor(), state.name.c_str(), &named,
                   AT_SYMLINK_NOFOLLOW) != 0 ||
         ::fstat(state.descriptor.get(), &opened) != 0 || named.st_ino != opened.st_ino ||
         named.st_dev != opened.st_dev;
}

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
  const int held = HeldAgainstWriting(state.descriptor.get(), kReservedByte);
  if (held < 0) return SQLITE_IOERR_CHECKRESERVEDLOCK;
  *reserved = held != F_UNLCK ? 1 : 0;
  return SQLITE_OK;
}

int SectorSize(sqlite3_file* /*file*/) { return kSectorSize; }

int DeviceCharacteristics(sqlite3_file* /*file*/) { return SQLITE_IOCAP_POWERSAFE_OVERWRITE; }

// The first connection to use the index finds nobody else holding it, and starts it afresh, for a
// crash may have left anything in it; later ones join it. One that comes while it is being
// started is told to try again.
int OpenIndex(FileState& state) {
  auto index = std::make_unique<SharedIndex>();
  index->file = state.vfs.Open(state.name + "-shm", O_RDWR | O_CREAT);
  if (!index->file.is_open()) return SQLITE_CANTOPEN;
  const int descriptor = index->file.get();
  const int held = HeldAgainstWriting(descriptor, kIndexInUse);
  if (held < 0) return SQLITE_IOERR_LOCK;
  if (held == F_WRLCK) return SQLITE_BUSY;
  if (held == F_UNLCK) {
    if (const int result = Lock(descriptor, F_WRLCK, kIndexInUse, 1); result != SQLITE_OK)
      return result;
    if (::ftruncate(descriptor, 3) != 0) return SQLITE_IOERR_SHMOPEN;
  }
  if (const int result = Lock(descriptor, F_RDLCK, kIndexInUse, 1); result != SQLITE_OK)
    return result;
  state.index = std::move(index);
  return SQLITE_OK;
}

int MapIndex(sqlite3_file* file, int region, int region_size, int extend, void volatile** mapped) {
  FileState& state = StateOf(file);
  if (!state.index) {
    if (const int result = OpenIndex(state); result != SQLITE_OK) return result;
  }
  SharedIndex& index = *state.index;
  index.region_size = region_size;
  const auto wanted = static_cast<std::size_t>(region);
  if (wanted < index.regions.size()) {
    *mapped = index.regions[wanted];
    return SQLITE_OK;
  }
  const int descriptor = index.file.get();
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return SQLITE_IOERR_SHMSIZE;
  const off_t size = off_t{region + 1} * region_size;
  if (status.st_size < size) {
    if (extend == 0) {
      *mapped = nullptr;
      return SQLITE_OK;
    }
    // A byte in each page, so that the pages are there: a mapped page that the disk has no room
    // for would fault when it is first written.
    for (off_t page = status.st_size / kSystemPage; page < size / kSystemPage; ++page) {
      if (::pwrite(descriptor, "", 1, page * kSystemPage + kSystemPage - 1) != 1) {
        return WriteFailure() == SQLITE_FULL ? SQLITE_FULL : SQLITE_IOERR_SHMSIZE;
      }
    }
  }
  while (index.regions.size() <= wanted) {
    void* region_mapped =
        ::mmap(nullptr, static_cast<std::size_t>(region_size), PROT_READ | PROT_WRITE, MAP_SHARED,
               descriptor, static_cast<off_t>(index.regions.size()) * region_size);
    if (region_mapped == MAP_FAILED) return SQLITE_IOERR_SHMMAP;
    index.regions.push_back(region_mapped);
  }
  *mapped = index.regions[wanted];
  return SQLITE_OK;
}

int LockIndex(sqlite3_file* file, int offset, int count, int flags) {
  const FileState& state = StateOf(file);
  if (!state.index) return SQLITE_IOERR_SHMLOCK;
  short type = F_WRLCK;
  if ((flags & SQLITE_SHM_UNLOCK) != 0) {
    type = F_UNLCK;
  } else if ((flags & SQLITE_SHM_SHARED) != 0) {
    type = F_RDLCK;
  }
  return Lock(state.index->file.get(), type, kIndexLocks + offset, count);
}

void IndexBarrier(sqlite3_file* /*file*/) { std::atomic_thread_fence(std::memory_order_seq_cst); }

// The locks go with the index's descriptor.
int UnmapIndex(sqlite3_file* file, int remove) {
  FileState& state = StateOf(file);
  if (!state.index) return SQLITE_OK;
  state.index.reset();
  if (remove != 0) ::unlinkat(state.vfs.root().descriptor(), (state.name + "-shm").c_str(), 0);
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
    if ((flags & SQLITE_OPEN_DELETEONCLOSE) != 0)
      ::unlinkat(owner.root().descriptor(), name, 0);  // It is open, and needs no name.
    state->sync_folder = (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) != 0;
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
  return sync_folder != 0 ? SyncFolder(root) : SQLITE_OK;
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

}  // namespace

StoreVfs::StoreVfs(Beneath root) : root_(std::move(root)) {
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

StoreVfs::~StoreVfs() { sqlite3_vfs_unregister(&vfs_); }

FileDescriptor StoreVfs::Open(const std::string& name, int flags) {
  Opened opened = root_.Open(name, flags);
  if (!opened.refused.empty()) refusal_ = opened.Why();
  return std::move(opened.file);
}

}  // namespace stel
