// What a stand-in for the unzip library saw of the last call made to it: test libraries built
// from FakeUnzLib.cpp report a chosen version, or lack an entry point, and keep a copy of the
// block they receive, which a test reads through "Recorded".
#pragma once

#include <cstdint>

#include "abi/UnzLib.h"

struct RecordedCall {
  int calls;
  bool legacy;  // the library read the block of the older layout
  UnzipParamHeader header;
  std::int32_t checkValue;
  std::int32_t passwordRequests;
  bool rootFolderGiven;
  bool reservedZero;      // every reserved word the component must leave 0 is 0
  bool specTailZero;      // the legacy slots after the specifications are empty
  bool specRecordsGiven;  // the current layout's array exists
  char archiveName[512];
  char password[300];
  char rootFolder[1200];
  char specs[8][64];
  std::int32_t callbackResult;
};

typedef const RecordedCall*(UNZ_CALLCONV* RecordedCallRoutine)();
