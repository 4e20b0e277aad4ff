#pragma once
// The per-user settings store and the recent-file list kept in it.
//
// The store is Qt's native settings for one organisation and application: the registry key
// Software\<key>\<application> on Windows, <config home>/<key>/<application>.conf elsewhere.
// A section is a group and an entry a key in it; a section such as "Software\Dededu" becomes
// a registry sub-key on Windows and an escaped group name elsewhere. A store that cannot be
// read gives default values, and one that cannot be written gives a 0 result, never more.
// Every call sees what other programs have written meanwhile, as with the registry.

#include <memory>
#include <vector>

#include "platform/String.h"
#include "platform/Types.h"

// The program's settings root, shared by the reader and its tool.
inline constexpr const char* kSettingsRegistryKey = "Local AppWizard-Generated Applications";
inline constexpr const char* kSettingsApplication = "Nimbrel";

class CSettings {
public:
    CSettings(const CString& registryKey, const CString& application);
    ~CSettings();
    CSettings(const CSettings&) = delete;
    CSettings& operator=(const CSettings&) = delete;

    // The value of entry in section, or defaultValue (empty when null) when there is none.
    CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr) const;
    // Stores value; a null value removes the entry and a null entry removes the whole section.
    BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);

    // The entry read as a decimal integer, or defaultValue when absent or not a number.
    int GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) const;
    BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);
    // A list of texts kept under one entry. FALSE, `values` empty, when the entry is absent.
    BOOL GetProfileList(LPCTSTR section, LPCTSTR entry, std::vector<CString>& values) const;
    // Stores the list, an empty one included; FALSE when the store cannot be written.
    BOOL WriteProfileList(LPCTSTR section, LPCTSTR entry, const std::vector<CString>& values);

    // Where the store lives: a file name, or the registry path on Windows.
    CString GetLocation() const;

    struct Store;

private:
    std::unique_ptr<Store> m_pStore;
};

// The most recently opened files, newest first, without duplicates, at most a fixed number.
class CRecentFileList {
public:
    // Entries are named entryFormat with the 1-based slot number, e.g. "File%d".
    explicit CRecentFileList(int maxSize, LPCTSTR section = "Recent File List",
                             LPCTSTR entryFormat = "File%d");

    int GetMaxSize() const { return m_nMaxSize; }
    int GetCount() const { return static_cast<int>(m_files.size()); }
    const CString& operator[](int index) const { return m_files.at(static_cast<size_t>(index)); }

    // Puts the file, as a full path, at the front; an older entry for the same path goes.
    void Add(LPCTSTR path);
    // Forgets the file at index; an index outside the list is ignored.
    void Remove(int index);

    // Replaces the list with the entries of the store, skipping empty and repeated ones.
    void ReadList(const CSettings& settings);
    // Writes the list back, removing the slots it no longer fills.
    BOOL WriteList(CSettings& settings) const;

private:
    CString EntryName(int slot) const;
    void Insert(const CString& fullPath);

    int m_nMaxSize;
    CString m_strSection;
    CString m_strEntryFormat;
    std::vector<CString> m_files;
};
