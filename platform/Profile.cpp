/*
 * Each call opens its own QSettings from the two names, which are the only state kept between
 * calls. Keys and values are converted between the locale's 8-bit encoding and Qt's text on the
 * way in and out.
 */
#include "platform/Profile.h"

#include <QSettings>

namespace platform {
namespace {
QString Key(const char* section, const char* entry) {
    return QString::fromLocal8Bit(section ? section : "") + QLatin1Char('/') +
           QString::fromLocal8Bit(entry ? entry : "");
}
} // namespace

CString Profile::GetString(const char* section, const char* entry, const char* defaultValue) const {
    QSettings settings(QString::fromLocal8Bit(m_organisation.GetString()),
                       QString::fromLocal8Bit(m_application.GetString()));
    // An entry stored as empty text is still valid, so it comes back empty and not as
    // defaultValue.
    const QVariant value = settings.value(Key(section, entry));
    if (!value.isValid() || settings.status() != QSettings::NoError)
        return CString(defaultValue);
    return CString(value.toString().toLocal8Bit().constData());
}

BOOL Profile::WriteString(const char* section, const char* entry, const char* value) const {
    QSettings settings(QString::fromLocal8Bit(m_organisation.GetString()),
                       QString::fromLocal8Bit(m_application.GetString()));
    if (value)
        settings.setValue(Key(section, entry), QString::fromLocal8Bit(value));
    else
        settings.remove(Key(section, entry));
    // Writing out now lets status() report a write that failed.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

int Profile::GetInt(const char* section, const char* entry, int defaultValue) const {
    bool ok = false;
    // Empty text is no number, so a missing entry ends at defaultValue, as "12x" does.
    const int value = QString::fromLocal8Bit(GetString(section, entry, "").GetString()).toInt(&ok);
    return ok ? value : defaultValue;
}

} // namespace platform
