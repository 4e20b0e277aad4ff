#include "platform/FileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <filesystem>

#include "platform/Modal.h"
#include "platform/ModalWindow.h"
#include "platform/QtText.h"
#include "platform/Wnd.h"

using platform::FromQt;
using platform::ToQt;

namespace {

std::vector<CFileDialog::Filter> parseFilter(const char* filter) {
    std::vector<CFileDialog::Filter> filters;
    if (!filter)
        return filters;
    CString text(filter);
    int start = 0;
    for (;;) {
        int bar = text.Find('|', start);
        if (bar <= start)
            break; // "||" or the end closes the list
        CString name = text.Mid(start, bar - start);
        int next = text.Find('|', bar + 1);
        if (next < 0)
            next = text.GetLength();
        filters.push_back({name, text.Mid(bar + 1, next - bar - 1)});
        start = next + 1;
    }
    return filters;
}

// A filter as Qt writes it: the shown name with its pattern in brackets. "*.*" means every
// file on Windows, also those without a dot.
QString qtFilter(const CFileDialog::Filter& filter) {
    QString name = ToQt(filter.name);
    int bracket = name.lastIndexOf(QStringLiteral(" ("));
    if (bracket > 0 && name.endsWith(QLatin1Char(')')))
        name.truncate(bracket);
    QString pattern = filter.pattern == "*.*" ? QStringLiteral("*") : ToQt(filter.pattern);
    pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
    return name + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

} // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExtension, const char* fileName,
                         DWORD flags, const char* filter, CWnd* parent)
    : m_bOpenFileDialog(openFileDialog), m_strDefExt(defaultExtension), m_strFileName(fileName),
      m_dwFlags(flags), m_filters(parseFilter(filter)), m_pParentWnd(parent) {}

int CFileDialog::DoModal() {
    if (platform::IsUnattended())
        return IDCANCEL;
    CString name;
    int result = platform::ModalResponder::kRunRealDialog;
    if (platform::ModalResponder* responder = platform::CurrentModalResponder())
        result = responder->FileDialog(*this, name);
    if (result == platform::ModalResponder::kRunRealDialog)
        result = ShowRealDialog(name);
    if (result != IDOK || name.IsEmpty())
        return IDCANCEL;
    Accept(name);
    return IDOK;
}

// The full path of a chosen name, with the default extension where it has none.
CString CFileDialog::Completed(const CString& name) const {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path path(name.str());
    if (path.is_relative())
        path = fs::current_path(error) / path;
    path = path.lexically_normal();
    const std::string leaf = path.filename().string();
    if (!m_strDefExt.IsEmpty() && !leaf.empty() && leaf.find('.') == std::string::npos)
        path += "." + m_strDefExt.str();
    return CString(path.string());
}

// Several names come as one text, a line break after each but the last.
void CFileDialog::Accept(const CString& name) {
    m_pathNames.clear();
    const std::string names = name.str();
    size_t start = 0;
    while (start <= names.size()) {
        size_t end = names.find('\n', start);
        if (end == std::string::npos || !(m_dwFlags & OFN_ALLOWMULTISELECT))
            end = names.size();
        if (end > start)
            m_pathNames.push_back(Completed(CString(names.substr(start, end - start))));
        start = end + 1;
    }
    m_strPathName = m_pathNames.empty() ? CString() : m_pathNames.front();
    namespace fs = std::filesystem;
    const fs::path path(m_strPathName.str());
    std::error_code error;
    if (!(m_dwFlags & OFN_NOCHANGEDIR) && path.has_parent_path())
        fs::current_path(path.parent_path(), error); // an unreachable folder keeps the old one
}

namespace {

// Where the dialog starts for an initial name with a folder part: the nearest folder of it that
// is there, and the rest of the path as the name typed.
void StartAt(QFileDialog& dialog, const CString& initialName) {
    namespace fs = std::filesystem;
    const fs::path path(initialName.str());
    if (initialName.IsEmpty() || initialName.Find('*') >= 0 || !path.is_absolute())
        return;
    fs::path folder = path.parent_path();
    std::error_code error;
    while (folder.has_relative_path() && !fs::is_directory(folder, error))
        folder = folder.parent_path();
    dialog.setDirectory(QString::fromStdString(folder.string()));
    dialog.selectFile(QString::fromStdString(path.lexically_relative(folder).string()));
}

} // namespace

int CFileDialog::ShowRealDialog(CString& name) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return IDCANCEL;
    QFileDialog dialog(m_pParentWnd && m_pParentWnd->Widget() ? m_pParentWnd->Widget()
                                                              : platform::ModalOwner());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Without OFN_FILEMUSTEXIST any typed name is accepted; the caller reports a missing file.
    if (m_dwFlags & OFN_PICKFOLDERS) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else if (m_dwFlags & OFN_ALLOWMULTISELECT)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else
        dialog.setFileMode((m_dwFlags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(m_dwFlags & OFN_OVERWRITEPROMPT));
    if (m_ofn.lpstrTitle)
        dialog.setWindowTitle(ToQt(m_ofn.lpstrTitle));
    dialog.setDirectory(QDir::currentPath());
    if (m_ofn.lpstrInitialDir && QFileInfo(ToQt(m_ofn.lpstrInitialDir)).isDir())
        dialog.setDirectory(ToQt(m_ofn.lpstrInitialDir));
    StartAt(dialog, m_strFileName);
    QStringList filters;
    for (const Filter& filter : m_filters)
        filters << qtFilter(filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    platform::GiveDialogFrame(dialog);
    if (platform::RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return IDCANCEL;
    name = FromQt(dialog.selectedFiles().join(QLatin1Char('\n')));
    return IDOK;
}

CString UserPicturesFolder() {
    // Qt reads the user-dirs file itself, and gives ~/Pictures where it names no folder.
    const QString home = QDir::homePath();
    const QString candidates[] = {
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        home + QStringLiteral("/Pictures"),
        home,
    };
    for (const QString& folder : candidates)
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return FromQt(QDir::cleanPath(folder));
    return CString();
}
