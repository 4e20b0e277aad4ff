#pragma once
// The one place where the program's 8-bit text meets Qt's: CString bytes are read as the
// locale's 8-bit encoding only when they are shown, and Qt's text comes back the same way.
// For platform sources only; the program's folders never see Qt.

#include <QString>

#include "platform/String.h"

namespace platform {

inline QString ToQt(const char* text) {
    return QString::fromLocal8Bit(text ? text : "");
}
inline QString ToQt(const char* text, int length) {
    return QString::fromLocal8Bit(text, length);
}
inline QString ToQt(const CString& text) {
    return QString::fromLocal8Bit(text.GetString(), text.GetLength());
}
inline CString FromQt(const QString& text) {
    return CString(text.toLocal8Bit().toStdString());
}

} // namespace platform
