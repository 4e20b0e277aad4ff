#pragma once
// How much memory the machine has.

#include "platform/Types.h"

using DWORDLONG = std::uint64_t;

struct MEMORYSTATUSEX {
    DWORD dwLength;         // sizeof(MEMORYSTATUSEX), set by the caller
    DWORDLONG ullTotalPhys; // physical memory, in bytes
};

// Fills in the machine's physical memory; FALSE when dwLength is wrong or it cannot be told.
BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status);
