#include "platform/Settings.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

#include "platform/QtText.h"
#include "platform/StdioFile.h"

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

// The user's settings file, where the store is one.
QString UserFile(const CSettings::Store& store) {
#if defined(_WIN32) || defined(__APPLE__)
    (void)store;
    return {};
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' +
           store.registryKey + '/' + store.application + ".conf";
#endif
}

// Qt would wait for ever on a pipe under the settings file's name, and read a device without
// end: only a regular file (or none yet) is a store.
bool IsUsableFile(const QString& file) {
    if (file.isEmpty())
        return true;
    struct stat facts {};
    // A file that isn't there (or a folder that is a file) is Qt's to report.
    return ::stat(QFile::encodeName(file).constData(), &facts) != 0 || S_ISREG(facts.st_mode);
}

class Session {
public:
    explicit Session(CSettings::Store& store)
        : m_store(store), m_usable(IsUsableFile(UserFile(store))),
          m_settings(m_usable ? QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                          store.registryKey, store.application)
                              : QSettings(QString(), QSettings::IniFormat)) {
        // Only the user's own store counts, as with the current user's registry hive.
        m_settings.setFallbacksEnabled(false);
        Check();
    }

    QSettings* operator->() { return &m_settings; }

    // A store that Qt cannot parse counts as unreadable: its values are not trusted, and it
    // is not rewritten, which would drop whatever Qt could not make sense of.
    bool Check() {
        if (!m_usable)
            return false;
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
    bool m_usable;
    QSettings m_settings;
};

// Changing one entry of a settings file by hand, so that every other byte of it stays as it
// was: Qt's writer would write the whole file anew, dropping comments and turning hand-written
// values it reads otherwise (an unquoted ';' starts a comment for it) into its own. Qt still
// decides how the entry's line is written, and what the file means before and after.
namespace inifile {

// The file's lines, each with its line end.
std::vector<QByteArray> Lines(const QByteArray& text) {
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        end = end < 0 ? text.size() : end + 1;
        lines.push_back(text.mid(start, end - start));
        start = end;
    }
    return lines;
}

bool IsSectionLine(const QByteArray& line) {
    return line.trimmed().startsWith('[');
}

QByteArray KeyOfLine(const QByteArray& line) {
    const qsizetype equals = line.indexOf('=');
    return equals < 0 ? QByteArray() : line.left(equals).trimmed();
}

// Every key and value that Qt reads from the text.
QMap<QString, QVariant> Meaning(const QByteArray& text, bool& readable) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("settings.conf"));
    QFile out(file);
    readable = folder.isValid() && out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
    out.close();
    QMap<QString, QVariant> meaning;
    QSettings settings(file, QSettings::IniFormat);
    for (const QString& key : settings.allKeys())
        meaning.insert(key, settings.value(key));
    readable = readable && settings.status() == QSettings::NoError;
    return meaning;
}

// The section line and the entry line that Qt writes for the key and value.
bool QtLines(const QString& key, const QString& value, QByteArray& section, QByteArray& entry) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("entry.conf"));
    {
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue(key, value);
        settings.sync();
        if (!folder.isValid() || settings.status() != QSettings::NoError)
            return false;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : Lines(in.readAll())) {
        if (IsSectionLine(line))
            section = line.trimmed();
        else if (!KeyOfLine(line).isEmpty())
            entry = line.trimmed();
    }
    return !section.isEmpty() && !entry.isEmpty();
}

// The text with the key's line set to `entry`, or removed when `entry` is empty: the first
// such line of the section is replaced and any later one dropped; a key that isn't there is
// added before the first greater key of its section or at its end, a section that isn't there
// at the end of the file.
QByteArray Spliced(const QByteArray& text, const QByteArray& section, const QByteArray& key,
                   const QByteArray& entry) {
    const std::vector<QByteArray> lines = Lines(text);
    const QByteArray lineEnd = text.contains("\r\n") ? "\r\n" : "\n";
    QByteArray out;
    bool inSection = false, done = false;
    qsizetype sectionEnd = -1; // where a line added to the section goes
    for (const QByteArray& line : lines) {
        if (IsSectionLine(line)) {
            inSection = line.trimmed() == section;
        } else if (inSection && KeyOfLine(line) == key) {
            if (!done && !entry.isEmpty())
                out += entry + lineEnd;
            done = true;
            continue;
        } else if (inSection && !done && !entry.isEmpty() && KeyOfLine(line) > key) {
            // Where Qt's writer, which sorts a section's keys, would put it.
            out += entry + lineEnd;
            done = true;
        }
        out += line;
        if (inSection && !line.trimmed().isEmpty())
            sectionEnd = out.size();
    }
    if (done || entry.isEmpty())
        return out;
    if (sectionEnd >= 0) {
        if (!out.left(sectionEnd).endsWith('\n'))
            out.insert(sectionEnd++, lineEnd);
        out.insert(sectionEnd, entry + lineEnd);
        return out;
    }
    if (!out.isEmpty() && !out.endsWith('\n'))
        out += lineEnd;
    if (!out.isEmpty())
        out += lineEnd;
    return out + section + lineEnd + entry + lineEnd;
}

// Sets (or with a null value removes) the key in the file, changing only its line; false when
// that can't be done so that the file means what Qt's writer would make of it.
bool SetInPlace(const QString& file, const QString& key, const QString* value) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = in.readAll();
    in.close();
    QByteArray section, entry;
    if (!QtLines(key, value ? *value : QStringLiteral("x"), section, entry))
        return false;
    const QByteArray spliced =
        Spliced(text, section, KeyOfLine(entry), value ? entry : QByteArray());
    bool readBefore = false, readAfter = false;
    QMap<QString, QVariant> expected = Meaning(text, readBefore);
    const QMap<QString, QVariant> after = Meaning(spliced, readAfter);
    if (value)
        expected.insert(key, *value);
    else
        expected.remove(key);
    if (!readBefore || !readAfter || after != expected)
        return false;
    return platform::ReplaceFile(QFile::encodeName(file).constData(),
                                 std::string_view(spliced.constData(), size_t(spliced.size())))
        .ok();
}

// Before Qt's writer first writes the whole file anew, the file as the user left it is kept
// beside it.
void KeepCopy(const QString& file) {
    const QString copy = file.endsWith(QStringLiteral(".conf"))
                             ? file.left(file.size() - 5) + QStringLiteral(".conf.bak")
                             : file + QStringLiteral(".bak");
    if (QFileInfo::exists(file) && !QFileInfo::exists(copy))
        QFile::copy(file, copy);
}

} // namespace inifile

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
    const QString file = UserFile(*m_pStore);
    if (entry && IsUsableFile(file) && QFileInfo(file).isFile()) {
        const QString text = value ? ToQt(value) : QString();
        if (inifile::SetInPlace(file, KeyOf(section, entry), value ? &text : nullptr))
            return TRUE;
    }
    Session session(*m_pStore);
    if (!session.Check())
        return FALSE;
    if (!file.isEmpty())
        inifile::KeepCopy(file);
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
    const QString file = UserFile(*m_pStore);
    if (!file.isEmpty())
        return FromQt(file);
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
