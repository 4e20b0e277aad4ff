#include "platform/LockKeys.h"

#include <QGuiApplication>

#include "platform/Messages.h"

#if defined(TOVALEEN_HAVE_XKB)
#include <X11/XKBlib.h>
#endif

namespace platform {

std::optional<bool> LockKeyOn(UINT virtualKey) {
#if defined(TOVALEEN_HAVE_XKB)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    const char* name = virtualKey == VK_CAPITAL   ? "Caps Lock"
                       : virtualKey == VK_NUMLOCK ? "Num Lock"
                       : virtualKey == VK_SCROLL  ? "Scroll Lock"
                                                  : nullptr;
    if (!name)
        return std::nullopt;
    const Atom atom = XInternAtom(display, name, True);
    Bool on = False;
    if (atom == None || !XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
        return std::nullopt;
    return on != False;
#else
    (void)virtualKey;
    return std::nullopt;
#endif
}

} // namespace platform
