#include "platform/LockKeys.h"

#include <QGuiApplication>

#include "platform/Messages.h"

#if defined(TOVALEEN_HAVE_XKB)
#include <X11/XKBlib.h>
#endif

namespace platform {

#if defined(TOVALEEN_HAVE_XKB)
namespace {
// The indicator's name as an atom of this display; asked for once, since every status-bar
// refresh would otherwise cost a round trip to the X server for each name.
Atom IndicatorAtom(Display* display, int index, const char* name) {
    static Display* cachedFor = nullptr;
    static Atom atoms[3] = {None, None, None};
    if (cachedFor != display) {
        cachedFor = display;
        atoms[0] = atoms[1] = atoms[2] = None;
    }
    if (atoms[index] == None)
        atoms[index] = XInternAtom(display, name, True);
    return atoms[index];
}
} // namespace
#endif

std::optional<bool> LockKeyOn(UINT virtualKey) {
#if defined(TOVALEEN_HAVE_XKB)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    const int index = virtualKey == VK_CAPITAL   ? 0
                      : virtualKey == VK_NUMLOCK ? 1
                      : virtualKey == VK_SCROLL  ? 2
                                                 : -1;
    if (index < 0)
        return std::nullopt;
    static const char* const kNames[] = {"Caps Lock", "Num Lock", "Scroll Lock"};
    const Atom atom = IndicatorAtom(display, index, kNames[index]);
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
