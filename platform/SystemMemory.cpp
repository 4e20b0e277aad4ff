/*
 * Multiplies the count of physical pages by the page size in 64 bits; when it returns FALSE,
 * ullTotalPhys keeps its old value.
 */
#include "platform/SystemMemory.h"

#include <unistd.h>

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status) {
    if (!status || status->dwLength != sizeof(MEMORYSTATUSEX))
        return FALSE;
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return FALSE;
    status->ullTotalPhys = static_cast<DWORDLONG>(pages) * static_cast<DWORDLONG>(pageSize);
    return TRUE;
}
