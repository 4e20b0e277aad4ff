#pragma once
// What a worker thread needs of the system: to stay out of the way of the window's thread, and
// to hand its results to that thread.

#include <functional>

namespace platform {

// Lowers the calling thread's priority to the lowest the system gives ordinary threads, so
// that it runs only on processor time nothing else wants.
void LowerThreadPriority();

// Runs `call` on the user-interface thread from its message loop, after the messages already
// waiting there; callable from any thread. Without an application `call` is dropped.
void PostToUserInterface(std::function<void()> call);

} // namespace platform
