// Every access program: its exported name, its settings, and how many key buffers it takes.
#pragma once

#include "programa/access/files/envios.h"
#include "programa/access/files/stela02.h"
#include "programa/access/files/stela03.h"
#include "programa/access/files/stela04.h"
#include "programa/access/files/stela05.h"
#include "programa/access/files/stela06.h"
#include "programa/access/files/stela07.h"
#include "programa/access/files/stela08.h"
#include "programa/access/files/stela09.h"
#include "programa/access/files/stela10.h"
#include "programa/access/files/stela11.h"
#include "programa/access/files/stela12.h"
#include "programa/access/files/stela13.h"
#include "programa/access/files/stela14.h"
#include "programa/access/files/stela15.h"
#include "programa/access/files/stela16.h"
#include "programa/access/files/stela18.h"
#include "programa/access/files/stela19.h"
#include "programa/access/files/stela20.h"
#include "programa/access/files/stela21.h"
#include "programa/access/files/stela23.h"
#include "programa/access/files/stela24.h"
#include "programa/access/files/stela25.h"
#include "programa/access/files/stela26.h"
#include "programa/access/files/stela27.h"
#include "programa/access/files/stela28.h"
#include "programa/access/files/stela29.h"
#include "programa/access/files/stela32.h"
#include "programa/access/files/stela33.h"
#include "programa/access/files/stela34.h"
#include "programa/access/files/stela35.h"
#include "programa/access/files/stela36.h"
#include "programa/access/files/stela37.h"
#include "programa/access/files/stela38.h"
#include "programa/access/files/stela39.h"
#include "programa/access/files/stela40.h"
#include "programa/access/files/stela41.h"
#include "programa/access/files/stela42.h"
#include "programa/access/files/stela43.h"
#include "programa/access/files/stela44.h"
#include "programa/access/files/stela45.h"
#include "programa/access/files/stela46.h"
#include "programa/access/files/stela47.h"
#include "programa/access/files/stela48.h"
#include "programa/access/files/stela49.h"
#include "programa/access/files/stela50.h"
#include "programa/access/files/stela51.h"
#include "programa/access/files/stela52.h"
#include "programa/access/files/stela53.h"
#include "programa/access/files/telrecep.h"

#define STEL_ACCESS_PROGRAMS(X) \
  X(ENVIOS, kEnvios, 0)         \
  X(STELA02, kStela02, 0)       \
  X(STELA03, kStela03, 0)       \
  X(STELA04, kStela04, 1)       \
  X(STELA05, kStela05, 0)       \
  X(STELA06, kStela06, 3)       \
  X(STELA07, kStela07, 4)       \
  X(STELA08, kStela08, 1)       \
  X(STELA09, kStela09, 0)       \
  X(STELA10, kStela10, 0)       \
  X(STELA11, kStela11, 0)       \
  X(STELA12, kStela12, 0)       \
  X(STELA13, kStela13, 0)       \
  X(STELA14, kStela14, 0)       \
  X(STELA15, kStela15, 0)       \
  X(STELA16, kStela16, 0)       \
  X(STELA18, kStela18, 0)       \
  X(STELA19, kStela19, 0)       \
  X(STELA20, kStela20, 0)       \
  X(STELA21, kStela21, 1)       \
  X(STELA23, kStela23, 0)       \
  X(STELA24, kStela24, 0)       \
  X(STELA25, kStela25, 1)       \
  X(STELA26, kStela26, 4)       \
  X(STELA27, kStela27, 0)       \
  X(STELA28, kStela28, 0)       \
  X(STELA29, kStela29, 0)       \
  X(STELA32, kStela32, 1)       \
  X(STELA33, kStela33, 0)       \
  X(STELA34, kStela34, 0)       \
  X(STELA35, kStela35, 0)       \
  X(STELA36, kStela36, 0)       \
  X(STELA37, kStela37, 0)       \
  X(STELA38, kStela38, 0)       \
  X(STELA39, kStela39, 0)       \
  X(STELA40, kStela40, 0)       \
  X(STELA41, kStela41, 0)       \
  X(STELA42, kStela42, 1)       \
  X(STELA43, kStela43, 1)       \
  X(STELA44, kStela44, 0)       \
  X(STELA45, kStela45, 0)       \
  X(STELA46, kStela46, 0)       \
  X(STELA47, kStela47, 0)       \
  X(STELA48, kStela48, 0)       \
  X(STELA49, kStela49, 0)       \
  X(STELA50, kStela50, 0)       \
  X(STELA51, kStela51, 4)       \
  X(STELA52, kStela52, 1)       \
  X(STELA53, kStela53, 0)       \
  X(TELRECEP, kTelrecep, 0)
