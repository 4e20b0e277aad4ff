#pragma once
// The application object: start-up, the settings store, the recent-file list, the document
// template and the message loop.

#include <memory>
#include <vector>

#include "platform/CmdTarget.h"
#include "platform/CommandLine.h"
#include "platform/Settings.h"
#include "platform/String.h"

class CDocTemplate;
class CDocument;
class CWnd;

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    // The message loop, until the main window closes; returns the exit code.
    virtual int Run();
    virtual int ExitInstance();

    // Settings live under this organisation and the application's name from now on.
    void SetRegistryKey(const char* key);
    // Loads the recent-file list, of `maxRecentFiles` entries.
    void LoadStdProfileSettings(UINT maxRecentFiles = 4);
    void AddDocTemplate(CDocTemplate* docTemplate);
    void ParseCommandLine(CCommandLineInfo& info);
    // Carries out the command line; FALSE ends the program. A print switch prints the book's
    // first view with nobody at the screen and ends the program, with exit status 1 when
    // nothing was printed.
    BOOL ProcessShellCommand(CCommandLineInfo& info);

    CString GetProfileString(const char* section, const char* entry,
                             const char* defaultValue = nullptr);
    BOOL WriteProfileString(const char* section, const char* entry, const char* value);
    int GetProfileInt(const char* section, const char* entry, int defaultValue);
    BOOL WriteProfileInt(const char* section, const char* entry, int value);

    virtual CDocument* OpenDocumentFile(const char* path);
    virtual void AddToRecentFileList(const char* path);
    const CRecentFileList& RecentFiles() const;
    void CloseAllDocuments(BOOL endSession);

    // For the platform: the arguments, set before InitInstance runs.
    void SetArguments(std::vector<CString> arguments) { m_arguments = std::move(arguments); }
    // Ends the message loop once control is back in it.
    void PostQuit();
    // For the platform: the screen went away under the program, its main window destroyed by
    // someone else or the display's connection lost. The program ends as at File, Exit, with
    // nobody at the screen: no box waits, a dialog open is left as cancelled. With the display
    // lost it ends before this returns.
    void EndWithoutScreen(bool displayLost);
    // For the platform: ends a run whose InitInstance declined, without a message loop, and
    // returns the exit status.
    int EndDeclinedRun();
    // For the platform: the program's file name, for usage lines.
    CString ProgramName() const;
    // The string resource IDS_USAGE with the program's file name for each "%1".
    CString UsageText() const;
    // The exit status of a command line the program doesn't take.
    static constexpr int kUsageErrorStatus = 2;

    const char* m_pszAppName = nullptr;
    const char* m_pszRegistryKey = nullptr;
    CWnd* m_pMainWnd = nullptr;
    int m_nCmdShow = 1; // SW_SHOWNORMAL
    // The command line being carried out, while ProcessShellCommand runs; its printer is the
    // one a print without the dialog goes to.
    CCommandLineInfo* m_pCmdInfo = nullptr;

protected:
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();
    BOOL OnOpenRecentFile(UINT id);
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    CSettings& Store();
    // /p and /pt: opens the book and prints its first view; true when a page was printed.
    bool PrintFromCommandLine(CCommandLineInfo& info);

    CString m_strAppName;
    CString m_strRegistryKey;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::unique_ptr<CSettings> m_pSettings;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    std::vector<CString> m_arguments;
    // Exits as File, Exit does once no modal window's loop runs inside the message loop.
    void ExitOnceBackInLoop();

    bool m_bRunning = false;
    bool m_bClosing = false; // while the documents close
    int m_nExitCode = 0;     // 1 once a print from the command line printed nothing
};

CWinApp* AfxGetApp();
// Creates the Qt application, runs InitInstance and the message loop; the program's main.
int AfxWinMain(int argc, char** argv);
