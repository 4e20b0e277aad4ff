#pragma once
// The per-user settings store: Qt's native settings under an organisation and an application
// name (the registry on Windows, a .conf file under ~/.config on Linux). A store that cannot
// be read gives empty values, and one that cannot be written loses the values, silently.

#include "platform/String.h"

namespace platform {

class Profile {
public:
    Profile(const CString& organisation, const CString& application)
        : m_organisation(organisation), m_application(application) {}

    CString GetString(const char* section, const char* entry, const char* defaultValue = "") const;
    BOOL WriteString(const char* section, const char* entry, const char* value) const;
    int GetInt(const char* section, const char* entry, int defaultValue) const;

private:
    CString m_organisation;
    CString m_application;
};

} // namespace platform
