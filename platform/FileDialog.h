#pragma once
// The open and save dialog for files.

#include <utility>
#include <vector>

#include "platform/Object.h"
#include "platform/String.h"

class CWnd;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
// An open dialog that chooses a folder, not a file.
constexpr DWORD OFN_PICKFOLDERS = 0x01000000;

class CFileDialog : public CObject {
public:
    struct Filter {
        CString name;    // "Book Files (*.ubk)"
        CString pattern; // "*.ubk"
    };

    // filter: "Name|pattern|Name|pattern||", as the framework writes it.
    explicit CFileDialog(BOOL openFileDialog, const char* defaultExtension = nullptr,
                         const char* fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         const char* filter = nullptr, CWnd* parent = nullptr);

    // IDOK or IDCANCEL. After IDOK the chosen file's full path is known, the default
    // extension is added to a name that has none, and, unless OFN_NOCHANGEDIR is given,
    // the working directory is the chosen file's folder. A save dialog asks before a chosen
    // file is written over when OFN_OVERWRITEPROMPT is given. An initial file name with a
    // folder part starts the dialog in that folder, or in the nearest one that is there with
    // the rest of the path as the name.
    virtual int DoModal();
    CString GetPathName() const { return m_strPathName; }
    // With OFN_ALLOWMULTISELECT, every file chosen, in the order given; else the one.
    const std::vector<CString>& GetPathNames() const { return m_pathNames; }

    // The dialog's title; null for the window system's own ("Open", "Save As"). The folder it
    // starts in; null, or a folder that is not there, for the working directory.
    struct OpenFileName {
        const char* lpstrTitle = nullptr;
        const char* lpstrInitialDir = nullptr;
    } m_ofn;

    BOOL IsOpenDialog() const { return m_bOpenFileDialog; }
    const CString& GetDefaultExtension() const { return m_strDefExt; }
    const CString& GetInitialFileName() const { return m_strFileName; }
    DWORD GetFlags() const { return m_dwFlags; }
    const std::vector<Filter>& GetFilters() const { return m_filters; }
    CWnd* GetParent() const { return m_pParentWnd; }

private:
    int ShowRealDialog(CString& name);
    void Accept(const CString& name);
    CString Completed(const CString& name) const;

    BOOL m_bOpenFileDialog;
    CString m_strDefExt;
    CString m_strFileName;
    DWORD m_dwFlags;
    std::vector<Filter> m_filters;
    CWnd* m_pParentWnd;
    CString m_strPathName;
    std::vector<CString> m_pathNames;
};

// The user's pictures folder: the one the desktop's user folders name (XDG_PICTURES_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs, as xdg-user-dir PICTURES gives it), else ~/Pictures, else
// the home folder, each only while it is a folder; empty when none is.
CString UserPicturesFolder();
