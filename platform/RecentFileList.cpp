/*
 * Keeps paths newest first, at most m_nMaxSize of them, and saves each under a numbered entry of
 * one profile section.
 */
#include <algorithm>

#include "platform/WinApp.h"

CRecentFileList::CRecentFileList(const char* section, const char* entryFormat, int size)
    : m_strSection(section), m_strEntryFormat(entryFormat), m_nMaxSize(std::max(size, 0)) {}

void CRecentFileList::Add(const CString& path) {
    if (path.IsEmpty() || m_nMaxSize == 0)
        return;
    // A path already listed moves to the front instead of appearing twice: adding c to a, b, c
    // gives c, a, b.
    std::erase(m_files, path);
    m_files.insert(m_files.begin(), path);
    if (GetSize() > m_nMaxSize)
        m_files.resize(static_cast<size_t>(m_nMaxSize));
}

void CRecentFileList::Remove(int index) {
    if (index >= 0 && index < GetSize())
        m_files.erase(m_files.begin() + index);
}

CString CRecentFileList::EntryName(int index) const {
    CString name;
    name.Format(m_strEntryFormat.GetString(), index + 1);
    return name;
}

void CRecentFileList::ReadList(const platform::Profile& profile) {
    m_files.clear();
    for (int i = 0; i < m_nMaxSize; ++i) {
        const CString path = profile.GetString(m_strSection, EntryName(i));
        // Empty entries are skipped, so the list closes up over gaps.
        if (!path.IsEmpty())
            m_files.push_back(path);
    }
}

void CRecentFileList::WriteList(const platform::Profile& profile) const {
    // Places past the end are written as null, which removes entries left from a longer list.
    for (int i = 0; i < m_nMaxSize; ++i)
        profile.WriteString(m_strSection, EntryName(i), i < GetSize() ? m_files[static_cast<size_t>(i)].GetString() : nullptr);
}
