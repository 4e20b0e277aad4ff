#pragma once
// The pointer's shape during long work on the user-interface thread.

namespace platform {

// Shows the busy (wait) cursor while it lives; does nothing without a GUI application.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_bShown = false;
};

} // namespace platform
