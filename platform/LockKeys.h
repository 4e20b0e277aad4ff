#pragma once
// The keyboard's lock keys, read from the window system.

#include <optional>

#include "platform/Types.h"

namespace platform {
// Whether the lock of VK_CAPITAL, VK_NUMLOCK or VK_SCROLL is on; empty where the platform
// cannot tell.
std::optional<bool> LockKeyOn(UINT virtualKey);
} // namespace platform
