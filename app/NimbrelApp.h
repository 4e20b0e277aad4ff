#pragma once
// The application: start-up, the document template and the application's commands.

#include "platform/WinApp.h"

class CNimbrelView;

class CNimbrelApp : public CWinApp {
public:
    CNimbrelApp();
    ~CNimbrelApp() override = default;

    BOOL InitInstance() override;
    // A book named on the command line or picked from the recent-file list loads as after the
    // open dialog; null when it doesn't load (the program keeps running all the same).
    CDocument* OpenDocumentFile(const char* path) override;

protected:
    void OnHelpAbout();
    // The reading view of the main window, or null before there is one.
    CNimbrelView* MainView() const;
    DECLARE_MESSAGE_MAP()
};
