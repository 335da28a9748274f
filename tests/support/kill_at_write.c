/* Loaded before the C library into a command under test, this kills the command at its Nth write
 * to a regular file, before the write: a crash at that moment. STEL_KILL_AT_WRITE gives N. Without
 * it, the command runs to its end, and the count of its writes is left in the file that
 * STEL_WRITE_COUNT names. Writes to pipes, terminals and devices do not count. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

static long countdown = -1;
static long writes = 0;

__attribute__((constructor)) static void Start(void) {
  const char* n = getenv("STEL_KILL_AT_WRITE");
  if (n != NULL) countdown = atol(n);
}

__attribute__((destructor)) static void Finish(void) {
  const char* file = getenv("STEL_WRITE_COUNT");
  if (file == NULL) return;
  FILE* out = fopen(file, "w");
  if (out == NULL) return;
  fprintf(out, "%ld\n", writes);
  fclose(out);
}

static void Count(int fd) {
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return;
  ++writes;
  if (countdown > 0 && --countdown == 0) kill(getpid(), SIGKILL);
}

ssize_t write(int fd, const void* bytes, size_t count) {
  Count(fd);
  return syscall(SYS_write, fd, bytes, count);
}

ssize_t pwrite(int fd, const void* bytes, size_t count, off_t at) {
  Count(fd);
  return syscall(SYS_pwrite64, fd, bytes, count, at);
}

ssize_t pwrite64(int fd, const void* bytes, size_t count, off_t at) {
  Count(fd);
  return syscall(SYS_pwrite64, fd, bytes, count, at);
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
  Count(fd);
  return syscall(SYS_writev, fd, parts, count);
}
