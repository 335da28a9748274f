/* Loaded before the driver manager into a command under test, this fills the file system of the
 * file that STEL_FILL_DISK names, by allocating that file until no block is left, at one moment of
 * the run that STEL_FILL_AT says:
 * - "commit": when the command asks for an SQL commit, before the driver commits;
 * - "map": when the command first maps the store's shared index (a file whose name ends in "-shm"),
 *   just before the mapping is made. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <sql.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

static void FillAt(const char* moment) {
  const char* at = getenv("STEL_FILL_AT");
  const char* file = getenv("STEL_FILL_DISK");
  if (at == NULL || file == NULL || strcmp(at, moment) != 0) return;
  unsetenv("STEL_FILL_AT"); /* Once. */
  const int descriptor = open(file, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (descriptor < 0) return;
  off_t filled = 0;
  for (off_t chunk = (off_t)1 << 30; chunk >= 1024;) {
    if (fallocate(descriptor, 0, filled, chunk) == 0) {
      filled += chunk;
    } else {
      chunk /= 2;
    }
  }
  close(descriptor);
}

/* The way that POSIX gives for a function's address. */
#define NEXT(name, pointer) (*(void**)&(pointer) = dlsym(RTLD_NEXT, name))

SQLRETURN SQLEndTran(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT how) {
  if (how == SQL_COMMIT) FillAt("commit");
  SQLRETURN (*next)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT) = NULL;
  NEXT("SQLEndTran", next);
  return next(type, handle, how);
}

static int IsIndex(int descriptor) {
  char link[64];
  char name[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
  const ssize_t length = readlink(link, name, sizeof name - 1);
  return length >= 4 && memcmp(name + length - 4, "-shm", 4) == 0;
}

void* mmap(void* address, size_t length, int protection, int flags, int descriptor, off_t offset) {
  if (descriptor >= 0 && IsIndex(descriptor)) FillAt("map");
  void* (*next)(void*, size_t, int, int, int, off_t) = NULL;
  NEXT("mmap", next);
  return next(address, length, protection, flags, descriptor, offset);
}
