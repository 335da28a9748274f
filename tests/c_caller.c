/* A caller in plain C that knows nothing but the two libraries' exported names. */
#include <stdio.h>
#include <string.h>

#include "platform/stel_platform.h"
#include "programa/stel.h"

#define CHECK(condition)                                    \
  if (!(condition)) {                                       \
    fprintf(stderr, "line %d: " #condition "\n", __LINE__); \
    return 1;                                               \
  }

static char common[250542];
static char record[315];

/* Whether the program answers the operation with that status. */
static int Answers(StelAccess0* program, const char* operation_code, const char* key_number_code,
                   const char* expected) {
  char operation[5], status[7], key_number[4], open_mode[3];
  memcpy(operation, operation_code, sizeof operation);
  memcpy(status, "0000000", sizeof status);
  memcpy(key_number, key_number_code, sizeof key_number);
  memcpy(open_mode, "000", sizeof open_mode);
  program(common, operation, record, status, key_number, open_mode);
  return memcmp(status, expected, sizeof status) == 0;
}

int main(int argc, char** argv) {
  char code[10], text[280];
  CHECK(argc == 2);
  memset(common, ' ', sizeof common);
  memcpy(common + 24, "0001", 4);
  memset(record, ' ', sizeof record);
  memcpy(record, "0001SALUDO    Buenos dias", 25);
  memcpy(code, "SALUDO    ", sizeof code);

  CHECK(Answers(STELA47, "00002", "0000", "0000002")); /* No host yet. */
  CHECK(stel_platform_start(argv[0]) != 0);            /* A file is no root. */

  CHECK(stel_platform_start(argv[1]) == 0);
  CHECK(stel_platform_start(argv[1]) != 0);
  CHECK(Answers(STELA47, "00002", "0000", "0000000"));
  CHECK(Answers(STELA47, "00002", "0000", "0000005"));
  stel_platform_stop();

  CHECK(stel_platform_start(argv[1]) == 0);
  STELR01(common, code, text);
  CHECK(memcmp(text, record + 14, sizeof text) == 0);
  CHECK(Answers(STELA47, "00001", "9999", "0000000"));
  STELR01(common, code, text);
  CHECK(memcmp(text, code, sizeof code) == 0);

  /* A process may exit with the platform running and a program standing on a row. */
  CHECK(Answers(STELA37, "00002", "0000", "0000000"));
  return 0;
}
