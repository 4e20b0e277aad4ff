/*
 * Starts the program and leads every book to the one reading view. The constructor installs the
 * resources and picture reader that later window creation draws on; InitInstance then sets up
 * settings, template and first window, in that order. OpenDocumentFile makes the window itself if
 * there is none yet, then hands the path to the view found by MainView.
 */
#include "app/NimbrelApp.h"

#include "app/AboutDlg.h"
#include "app/MainFrame.h"
#include "book/NimbrelDoc.h"
#include "imagekit/ImageKit.h"
#include "page/ImageType.h"
#include "platform/DocTemplate.h"
#include "platform/FrameWnd.h"
#include "platform/Resource.h"
#include "platform/Settings.h"
#include "res/Resources.h"
#include "shelf/ShelfFolders.h"
#include "view/NimbrelView.h"

// clang-format off
BEGIN_MESSAGE_MAP(CNimbrelApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnHelpAbout)
    ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()
// clang-format on

CNimbrelApp::CNimbrelApp() {
    platform::SetResources(&res::Tables());
    // The window's own pictures are read as the pages' pictures are.
    platform::SetIconReader([](const std::string& bytes, const char* name) {
        return imagekit::ReadPictureFromMemory(bytes, ImageTypeFromFileName(CString(name)));
    });
}

BOOL CNimbrelApp::InitInstance() {
    // The key comes before the first use of the settings; the next call reads the recent-file
    // list, up to four entries.
    SetRegistryKey(kSettingsRegistryKey);
    LoadStdProfileSettings(4);
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CNimbrelDoc),
                                          RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CNimbrelView)));
    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    // This creates the main window, so m_pMainWnd may be used only after it succeeds; FALSE ends
    // the program.
    if (!ProcessShellCommand(commandLine))
        return FALSE;
    m_pMainWnd->ShowWindow(SW_SHOW);
    // Must follow ShowWindow: SetFullScreen asks IsWindowVisible about the bars, and children of a
    // hidden frame count as not visible.
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd))
        frame->ShowStoredFullScreen();
    m_pMainWnd->UpdateWindow();
    // A book named on the command line takes precedence over the bookshelf.
    if (commandLine.m_strFileName.IsEmpty() &&
        shelf::OpensAtStart(CSettings(kSettingsRegistryKey, kSettingsApplication)))
        if (CNimbrelView* view = MainView())
            view->OnFileBookshelf();
    return TRUE;
}

CDocument* CNimbrelApp::OpenDocumentFile(const char* path) {
    if (!m_pMainWnd)
        OnFileNew(); // the first document, frame and view, with their start-up steps
    CNimbrelView* view = MainView();
    if (!view || !view->OpenBook(CString(path)))
        return nullptr;
    return view->GetDocument();
}

CNimbrelView* CNimbrelApp::MainView() const {
    // A missing window, a frame of another class or another kind of active view all end as null.
    auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    return frame ? dynamic_cast<CNimbrelView*>(frame->GetActiveView()) : nullptr;
}

void CNimbrelApp::OnHelpAbout() {
    CAboutDlg about;
    about.DoModal();
}
