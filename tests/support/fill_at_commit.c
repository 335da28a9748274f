/* Loaded before the driver manager into a command under test, this fills the file system of the
 * file that STEL_FILL_AT_COMMIT names, by allocating that file until no block is left, at the
 * moment the command asks for an SQL commit: before the driver commits. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <sql.h>
#include <stdlib.h>
#include <unistd.h>

static void Fill(const char* file) {
  const int descriptor = open(file, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (descriptor < 0) return;
  off_t at = 0;
  for (off_t chunk = (off_t)1 << 30; chunk >= 4096;) {
    if (fallocate(descriptor, 0, at, chunk) == 0) {
      at += chunk;
    } else {
      chunk /= 2;
    }
  }
  close(descriptor);
}

SQLRETURN SQLEndTran(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT how) {
  const char* file = getenv("STEL_FILL_AT_COMMIT");
  if (how == SQL_COMMIT && file != NULL) Fill(file);
  SQLRETURN (*next)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT) = NULL;
  /* The way that POSIX gives for a function's address. */
  *(void**)&next = dlsym(RTLD_NEXT, "SQLEndTran");
  return next(type, handle, how);
}
