/*
 * Starts the program, holds its application object and brings the run to an end. AfxWinMain makes
 * the Qt application, hands over the arguments and calls InitInstance; after that either Run holds
 * the message loop or EndDeclinedRun closes up without one. Both end in ExitInstance, which writes
 * the recent-file list and gives the exit status kept in m_nExitCode. Documents open through the
 * first template, and the program closes by sending WM_CLOSE to the main window. When the screen
 * goes away, m_bClosing and the depth of nested event loops decide when that close may be sent.
 */
#include "platform/WinApp.h"

#include <QApplication>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/FileDialog.h"
#include "platform/LostScreen.h"
#include "platform/Modal.h"
#include "platform/ModalWindow.h"
#include "platform/OwnIcons.h"
#include "platform/Print.h"
#include "platform/QtDiagnostics.h"
#include "platform/QtText.h"
#include "platform/Resource.h"
#include "platform/Wnd.h"

using platform::FromQt;
using platform::ToQt;

namespace {
CWinApp* g_app = nullptr;
// How often a program whose screen went away looks whether its dialogs have returned.
constexpr int kBackInLoopPollMs = 10;
} // namespace

CWinApp* AfxGetApp() {
    return g_app;
}

// clang-format off
BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_UPDATE_COMMAND_UI_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, OnUpdateRecentFileMenu)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, OnOpenRecentFile)
END_MESSAGE_MAP()
// clang-format on

CWinApp::CWinApp(const char* appName) {
    if (appName) {
        // The name is copied first, so m_pszAppName points into a string that lives as long as the
        // application.
        m_strAppName = appName;
        m_pszAppName = m_strAppName.GetString();
    }
    g_app = this;
    platform::SetMessageBoxWindow(platform::ShowMessageBoxWindow);
}

CWinApp::~CWinApp() {
    // The templates go while g_app still points here, so code that runs as they are destroyed can
    // still call AfxGetApp.
    m_templates.clear();
    platform::SetUnattended(false);
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    // Without a main window nothing could end the loop by closing, so the run finishes at once.
    if (!m_pMainWnd)
        return ExitInstance();
    platform::WatchForLostScreen();
    platform::SetDisplayLostHandler([] {
        if (CWinApp* app = AfxGetApp())
            app->EndWithoutScreen(true);
    });
    // PostQuit acts only while this flag is set. The value exec returns is ignored: the exit
    // status is m_nExitCode, by way of ExitInstance.
    m_bRunning = true;
    QApplication::exec();
    m_bRunning = false;
    return ExitInstance();
}

void CWinApp::PostQuit() {
    if (m_bRunning)
        QCoreApplication::exit(0);
}

int CWinApp::ExitInstance() {
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList(Store());
    // Windows that went while handling their own events are deleted now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return m_nExitCode;
}

void CWinApp::SetRegistryKey(const char* key) {
    m_strRegistryKey = key ? key : "";
    m_pszRegistryKey = m_strRegistryKey.GetString();
    QCoreApplication::setOrganizationName(ToQt(m_pszRegistryKey));
    // Drops the store opened under the old key; the next call of Store opens one under the new
    // key. Settings read before this call, the recent-file list among them, are not read again.
    m_pSettings.reset();
}

CSettings& CWinApp::Store() {
    // Made at first use, from the key and application name of that moment. A later change of
    // m_pszAppName has no effect on it until SetRegistryKey drops the store.
    if (!m_pSettings)
        m_pSettings = std::make_unique<CSettings>(m_strRegistryKey,
                                                  CString(m_pszAppName ? m_pszAppName : ""));
    return *m_pSettings;
}

void CWinApp::LoadStdProfileSettings(UINT maxRecentFiles) {
    m_pRecentFileList = std::make_unique<CRecentFileList>(static_cast<int>(maxRecentFiles));
    m_pRecentFileList->ReadList(Store());
}

const CRecentFileList& CWinApp::RecentFiles() const {
    // An empty list stands in until LoadStdProfileSettings has run, so callers get a valid
    // reference and a count without a null check.
    static const CRecentFileList none(0);
    return m_pRecentFileList ? *m_pRecentFileList : none;
}

void CWinApp::AddToRecentFileList(const char* path) {
    if (m_pRecentFileList && path)
        m_pRecentFileList->Add(path);
}

CString CWinApp::GetProfileString(const char* section, const char* entry,
                                  const char* defaultValue) {
    return Store().GetProfileString(section, entry, defaultValue);
}

BOOL CWinApp::WriteProfileString(const char* section, const char* entry, const char* value) {
    return Store().WriteProfileString(section, entry, value);
}

int CWinApp::GetProfileInt(const char* section, const char* entry, int defaultValue) {
    return Store().GetProfileInt(section, entry, defaultValue);
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* entry, int value) {
    return Store().WriteProfileInt(section, entry, value);
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
    // The application owns the template from here on and deletes it in its destructor.
    if (docTemplate)
        m_templates.emplace_back(docTemplate);
}

namespace {
constexpr const char* kEndOfOptions = "--";

// "/p" and "/pt" are switches, "-x" and "--x" too; "/home/reader/book.ubk" is a file name.
bool IsSwitch(const CString& argument) {
    // A lone "-" or "/" is too short for a switch and is taken as a file name.
    if (argument.GetLength() < 2)
        return false;
    if (argument[0] == '-')
        return true;
    if (argument[0] != '/')
        return false;
    // After a slash, letters alone make a switch: "/pt" is one, while "/a.ubk" fails at the dot
    // and "/home/x" at the second slash.
    for (int i = 1; i < argument.GetLength(); ++i)
        if (!std::isalpha(static_cast<unsigned char>(argument[i])))
            return false;
    return true;
}
} // namespace

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    bool options = true;
    // Starts at 1, since argument 0 is the program itself. One leading character is cut from a
    // switch, so "/pt" arrives as "pt" and "--version" as "-version". The last argument is marked
    // as such, but not when it is the "--" that ends the options, which is never passed on.
    for (size_t i = 1; i < m_arguments.size(); ++i) {
        const CString& argument = m_arguments[i];
        const bool last = i + 1 == m_arguments.size();
        if (options && argument == kEndOfOptions)
            options = false; // a book named "-x.ubk" follows it
        else if (options && IsSwitch(argument))
            info.ParseParam(argument.Mid(1).GetString(), TRUE, last);
        else
            info.ParseParam(argument.GetString(), FALSE, last);
    }
}

CString CWinApp::UsageText() const {
    std::string text = AfxLoadString(IDS_USAGE).str();
    const std::string name = ProgramName().str();
    // The search goes on behind the inserted name, so a program name that itself contains "%1" is
    // not replaced again and the loop ends.
    for (size_t at = text.find("%1"); at != std::string::npos;
         at = text.find("%1", at + name.size()))
        text.replace(at, 2, name);
    return CString(text);
}

CString CWinApp::ProgramName() const {
    if (m_arguments.empty())
        return CString(m_pszAppName ? m_pszAppName : "");
    return FromQt(QFileInfo(ToQt(m_arguments[0])).fileName());
}

// FALSE tells the caller to end the program, which is not always a failure: usage and version
// leave the exit code as it is, an unknown option sets 2, and printing sets 0 or 1.
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    const platform::VersionResource& version = platform::Resources().version;
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::ShowUsage:
        std::fputs(UsageText().GetString(), stdout);
        return FALSE;
    case CCommandLineInfo::UnknownOption:
        std::fprintf(stderr, "%s: unknown option %s\n%s", ProgramName().GetString(),
                     info.m_strUnknownOption.GetString(), UsageText().GetString());
        m_nExitCode = kUsageErrorStatus;
        return FALSE;
    case CCommandLineInfo::ShowVersion:
        std::printf("%s %s\n", version.product ? version.product : "",
                    version.fileVersion ? version.fileVersion : "");
        return FALSE;
    case CCommandLineInfo::FileNew:
        OnFileNew();
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        // A book that doesn't load leaves the program running with its messages shown.
        OpenDocumentFile(info.m_strFileName.GetString());
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        m_nExitCode = PrintFromCommandLine(info) ? 0 : 1;
        return FALSE; // the program ends

    default:
        return TRUE;
    }
}

bool CWinApp::PrintFromCommandLine(CCommandLineInfo& info) {
    // Nobody waits at the screen: what goes wrong is told on standard error, and the feedback
    // box of the book's closing is not shown (the log records it as cancelled).
    platform::SetUnattended(true);
    if (!OpenDocumentFile(info.m_strFileName.GetString()) || !m_pMainWnd)
        return false;
    // The command's result doesn't tell whether paper or a file came out. The count of printed
    // jobs grows only after a job went through, so a higher count afterwards means success.
    const int printedBefore = platform::PrintedJobCount();
    // The view reads the printer's name through this pointer while SendMessage runs. It is cleared
    // right after, because it points at the caller's object and a later print must not take its
    // printer from there.
    m_pCmdInfo = &info;
    m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
    m_pCmdInfo = nullptr;
    return platform::PrintedJobCount() > printedBefore;
}

CDocument* CWinApp::OpenDocumentFile(const char* path) {
    if (m_templates.empty())
        return nullptr;
    return m_templates.front()->OpenDocumentFile(path);
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
    // The former value is put back at the end, so a nested call doesn't clear the flag while the
    // outer one is still closing documents.
    const bool closing = m_bClosing;
    m_bClosing = true;
    for (auto& docTemplate : m_templates)
        docTemplate->CloseAllDocuments(endSession);
    m_bClosing = closing;
}

void CWinApp::EndWithoutScreen(bool displayLost) {
    platform::SetUnattended(true);
    if (displayLost) {
        // Qt ends the process when this returns: the documents close now, unless they are
        // closing already under the box that was open, and the program exits itself.
        if (!m_bClosing)
            OnAppExit();
        std::fflush(nullptr);
        // std::exit does not unwind the stack, so neither this function nor the loop below it
        // returns, and the Qt application held in AfxWinMain is not destroyed.
        std::exit(ExitInstance());
    }
    platform::CancelModalWindows();
    ExitOnceBackInLoop();
}

void CWinApp::ExitOnceBackInLoop() {
    // A dialog's loop returns only once the event that ended it is handled: the program goes on
    // where it asked, and ends when it is back in its own loop.
    if (QThread::currentThread()->loopLevel() > 1 || m_bClosing) {
        QTimer::singleShot(kBackInLoopPollMs, [this] { ExitOnceBackInLoop(); });
        return;
    }
    OnAppExit();
}

void CWinApp::OnFileNew() {
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       "All Files (*.*)|*.*||");
    if (dialog.DoModal() == IDOK)
        OpenDocumentFile(dialog.GetPathName().GetString());
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

BOOL CWinApp::OnOpenRecentFile(UINT id) {
    // The menu ids run in the order of the list: ID_FILE_MRU_FILE1 + 2 is index 2, the third file.
    const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
    if (!m_pRecentFileList || index >= m_pRecentFileList->GetCount())
        return FALSE;
    const CString path = (*m_pRecentFileList)[index]; // the list changes as the file opens
    OpenDocumentFile(path.GetString());
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
    pCmdUI->Enable(static_cast<int>(pCmdUI->m_nID - ID_FILE_MRU_FILE1) < RecentFiles().GetCount());
}

int CWinApp::EndDeclinedRun() {
    // The document closes as at the end of any run: its view writes the log's last entries,
    // and nothing is left behind.
    CloseAllDocuments(FALSE);
    // Looked at after the documents have closed, since their closing may have taken the main
    // window along.
    if (m_pMainWnd)
        m_pMainWnd->DestroyWindow();
    return ExitInstance();
}

int AfxWinMain(int argc, char** argv) {
    // The application object has to exist before this runs; its constructor is what sets the
    // pointer.
    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    platform::KeepQtDiagnosticsQuiet();
    // Copied before Qt sees them, because QApplication takes the options it knows out of argv.
    std::vector<CString> arguments(argv, argv + argc);
    // Usage, version and a wrong option need no screen.
    bool textOnly = false;
    // "--version" makes the run text only, while "-x" and "/p" do not. The search stops at "--",
    // so a book named "--x.ubk" behind it still gets a full QApplication.
    for (size_t i = 1; i < arguments.size() && arguments[i] != kEndOfOptions; ++i)
        textOnly = textOnly || (arguments[i].GetLength() > 2 && arguments[i].Left(2) == "--");
    std::unique_ptr<QCoreApplication> qtApp;
    if (textOnly)
        qtApp = std::make_unique<QCoreApplication>(argc, argv);
    else {
        qtApp = std::make_unique<QApplication>(argc, argv);
        QApplication::setStyle(platform::StyleWithOwnIcons());
    }
    if (!app->m_pszAppName) {
        // Static, because m_pszAppName keeps pointing into it after this block is left.
        static CString name;
        name = AfxLoadString(AFX_IDS_APP_TITLE);
        app->m_pszAppName = name.GetString();
    }
    QCoreApplication::setApplicationName(ToQt(app->m_pszAppName));
    app->SetArguments(std::move(arguments));
    int code;
    if (!app->InitInstance()) {
        code = app->EndDeclinedRun();
    } else {
        code = app->Run();
    }
    return code;
}
