/*
 * Starts the platform, inserts one text through STELA47, reads it back through STELR01 and stops
 * the platform.
 */
#include <stdio.h>
#include <string.h>

#include "platform/stel_platform.h"
#include "programa/stel.h"

static char common[250542]; /* See programa/common/common_area.h. */

int main(void) {
  char operation[] = "00002", status[] = "0000000", key_number[] = "0000", open_mode[] = "000";
  char record[315], code[] = "SALUDO    ", text[280];

  if (stel_platform_start("build/example-root") != 0) return 1;
  memset(common, ' ', sizeof common);
  memcpy(common + 24, "0001", 4); /* The company. */

  memset(record, ' ', sizeof record);
  /* Four bytes of company, ten of code padded with spaces, and eleven of text make the 25; the
     rest stays blank. */
  memcpy(record, "0001SALUDO    Buenos dias", 25);
  STELA47(common, operation, record, status, key_number, open_mode);
  printf("insert: %s\n", status);

  STELR01(common, code, text);
  printf("text: %.11s\n", text);
  stel_platform_stop();
  return 0;
}
