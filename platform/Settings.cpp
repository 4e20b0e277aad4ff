#include "platform/Settings.h"

#include <QSettings>
#include <QStringList>
#include <algorithm>
#include <filesystem>

#include "platform/QtText.h"

using platform::FromQt;
using platform::ToQt;

namespace {

QString KeyOf(LPCTSTR section, LPCTSTR entry) {
    const QString group = ToQt(section);
    return group.isEmpty() ? ToQt(entry) : group + '/' + ToQt(entry);
}

// The store's text for a value. An unquoted value with commas in a hand-edited file reads
// back as a list; it is joined again rather than lost.
QString TextOf(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(", ");
    return value.toString();
}

} // namespace

// The store's root and what it has learnt about its file. Each call opens the store afresh,
// as a registry key is opened for one call, so that one failed write does not stick. Qt parses
// a file once per process while it stays unchanged and reports a format error only to the
// opening that parsed it, so that report is kept here.
struct CSettings::Store {
    QString registryKey;
    QString application;
    bool garbled = false;
};

namespace {

class Session {
public:
    explicit Session(CSettings::Store& store)
        : m_store(store), m_settings(QSettings::NativeFormat, QSettings::UserScope,
                                     store.registryKey, store.application) {
        // Only the user's own store counts, as with the current user's registry hive.
        m_settings.setFallbacksEnabled(false);
        Check();
    }

    QSettings* operator->() { return &m_settings; }

    // A store that Qt cannot parse counts as unreadable: its values are not trusted, and it
    // is not rewritten, which would drop whatever Qt could not make sense of.
    bool Check() {
        if (m_settings.status() == QSettings::FormatError)
            m_store.garbled = true;
        return !m_store.garbled && m_settings.status() == QSettings::NoError;
    }

    bool Commit() {
        m_settings.sync();
        return Check();
    }

private:
    CSettings::Store& m_store;
    QSettings m_settings;
};

} // namespace

CSettings::CSettings(const CString& registryKey, const CString& application)
    : m_pStore(new Store{ToQt(registryKey), ToQt(application)}) {}

CSettings::~CSettings() = default;

CString CSettings::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue) const {
    if (!section || !entry)
        return CString(defaultValue);
    Session session(*m_pStore);
    const QVariant value = session->value(KeyOf(section, entry));
    if (!session.Check() || !value.isValid())
        return CString(defaultValue);
    return FromQt(TextOf(value));
}

BOOL CSettings::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) {
    if (!section)
        return FALSE;
    Session session(*m_pStore);
    if (!session.Check())
        return FALSE;
    if (!entry)
        session->remove(ToQt(section));
    else if (!value)
        session->remove(KeyOf(section, entry));
    else
        session->setValue(KeyOf(section, entry), ToQt(value));
    return session.Commit() ? TRUE : FALSE;
}

int CSettings::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) const {
    const CString text = GetProfileString(section, entry);
    bool ok = false;
    const int value = ToQt(text).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

BOOL CSettings::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) {
    return WriteProfileString(section, entry, std::to_string(value).c_str());
}

// A list is stored as Qt stores a list of strings; a lone text reads as a list of one.
BOOL CSettings::GetProfileList(LPCTSTR section, LPCTSTR entry, std::vector<CString>& values) const {
    values.clear();
    if (!section || !entry)
        return FALSE;
    Session session(*m_pStore);
    const QString key = KeyOf(section, entry);
    // Qt writes an empty list as a value that reads back as none: the entry is still there.
    if (!session.Check() || !session->contains(key))
        return FALSE;
    const QVariant value = session->value(key);
    const QStringList texts = value.typeId() == QMetaType::QStringList
                                  ? value.toStringList()
                                  : QStringList{value.toString()};
    for (const QString& text : texts)
        if (!text.isEmpty())
            values.push_back(FromQt(text));
    return TRUE;
}

BOOL CSettings::WriteProfileList(LPCTSTR section, LPCTSTR entry,
                                 const std::vector<CString>& values) {
    if (!section || !entry)
        return FALSE;
    Session session(*m_pStore);
    if (!session.Check())
        return FALSE;
    QStringList texts;
    for (const CString& value : values)
        texts.append(ToQt(value));
    session->setValue(KeyOf(section, entry), texts);
    return session.Commit() ? TRUE : FALSE;
}

CString CSettings::GetLocation() const {
    Session session(*m_pStore);
    return FromQt(session->fileName());
}

CRecentFileList::CRecentFileList(int maxSize, LPCTSTR section, LPCTSTR entryFormat)
    : m_nMaxSize(std::max(maxSize, 0)), m_strSection(section), m_strEntryFormat(entryFormat) {}

CString CRecentFileList::EntryName(int slot) const {
    CString name;
    name.Format(m_strEntryFormat, slot);
    return name;
}

void CRecentFileList::Insert(const CString& fullPath) {
    std::erase(m_files, fullPath);
    m_files.insert(m_files.begin(), fullPath);
    if (m_files.size() > static_cast<size_t>(m_nMaxSize))
        m_files.resize(static_cast<size_t>(m_nMaxSize));
}

void CRecentFileList::Add(LPCTSTR path) {
    if (!path || !*path)
        return;
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    // Without a working directory the path is kept as given.
    Insert(CString(error ? std::string(path) : full.lexically_normal().string()));
}

void CRecentFileList::Remove(int index) {
    if (index >= 0 && index < GetCount())
        m_files.erase(m_files.begin() + index);
}

void CRecentFileList::ReadList(const CSettings& settings) {
    m_files.clear();
    for (int slot = 1; slot <= m_nMaxSize; ++slot) {
        const CString file = settings.GetProfileString(m_strSection, EntryName(slot));
        if (!file.IsEmpty() && std::find(m_files.begin(), m_files.end(), file) == m_files.end())
            m_files.push_back(file);
    }
}

BOOL CRecentFileList::WriteList(CSettings& settings) const {
    BOOL written = TRUE;
    for (int slot = 1; slot <= m_nMaxSize; ++slot) {
        const LPCTSTR file = slot <= GetCount() ? (*this)[slot - 1].GetString() : nullptr;
        if (!settings.WriteProfileString(m_strSection, EntryName(slot), file))
            written = FALSE;
    }
    return written;
}
