#pragma once
// Memory for whole files and whole pictures. Buffers of many megabytes are asked for in huge
// pages where the system offers them, which spares the page faults of filling them.

#include <cstddef>

namespace imagekit {

// Null when the memory cannot be had. Every byte is to be written before it is read.
void* AllocateLargeBuffer(std::size_t size);
void FreeLargeBuffer(void* buffer, std::size_t size);

} // namespace imagekit
