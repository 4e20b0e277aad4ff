#pragma once
// Starts the real reader (application, frame, view) offscreen with isolated settings, and
// closes it again; the modal seam records what would have been shown.

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/MainFrame.h"
#include "app/NimbrelApp.h"
#include "platform/Messages.h"
#include "platform/Modal.h"
#include "platform/Resource.h"
#include "platform/Settings.h"
#include "reading/ReadingRecord.h"
#include "res/SettingsEntries.h"
#include "view/NimbrelView.h"

class ReaderTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder =
            std::filesystem::temp_directory_path() /
            ("tovaleen-reader-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count));
        std::filesystem::create_directories(m_folder / "config");
        m_oldDir = std::filesystem::current_path();
        // The reading log goes to the working directory.
        std::filesystem::current_path(m_folder);
        ::setenv("XDG_CONFIG_HOME", (m_folder / "config").c_str(), 1);
        // A home of its own: no book of the machine's user is on the bookshelf.
        std::filesystem::create_directories(m_folder / "home");
        ::setenv("HOME", (m_folder / "home").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (m_folder / "cache").c_str(), 1);
        // Qt takes the settings folder from the environment only once per process.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((m_folder / "config").string()));
    }

    void TearDown() override {
        Close();
        std::filesystem::current_path(m_oldDir);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // Starts the program as `tovaleen args...`; true when InitInstance succeeded.
    bool Start(std::vector<std::string> args = {}) {
        m_app = std::make_unique<CNimbrelApp>();
        std::vector<CString> arguments{CString("tovaleen")};
        for (const auto& arg : args)
            arguments.emplace_back(arg);
        m_app->SetArguments(arguments);
        // Named as the program names itself at start-up, which also names its settings.
        static const CString appName = AfxLoadString(AFX_IDS_APP_TITLE);
        m_app->m_pszAppName = appName.GetString();
        QCoreApplication::setApplicationName(appName.GetString());
        if (!m_app->InitInstance())
            return false;
        // The first paint, as the window system gives it after showing the window.
        return QTest::qWaitForWindowExposed(Frame()->Widget());
    }

    // Closes the main window as the close box does, then runs the exit steps.
    void Close() {
        if (!m_app)
            return;
        if (m_app->m_pMainWnd)
            m_app->m_pMainWnd->SendMessage(WM_CLOSE);
        m_app->ExitInstance();
        m_app.reset();
    }

    CMainFrame* Frame() const { return dynamic_cast<CMainFrame*>(m_app->m_pMainWnd); }
    CNimbrelView* View() const { return dynamic_cast<CNimbrelView*>(Frame()->GetActiveView()); }
    QWidget* ViewWidget() const { return View()->Widget(); }
    QAction* Action(UINT id) const { return Frame()->CommandAction(id); }

    // A book of `pages` pages whose pictures are missing, with captions of three words.
    std::string WriteBook(const std::string& name, const std::string& title, int pages) {
        std::string text = "#TITLE " + title + "\n#AUTHOR Test\n#REVDATE 1/2/2003\n#PAGES " +
                           std::to_string(pages) + "\n";
        for (int page = 1; page <= pages; ++page)
            text += "#PAGE " + std::to_string(page) + "\n#IMAGE missing" + std::to_string(page) +
                    ".png\n#CAPTION one:two:three\n";
        const auto path = m_folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Loads a book as the command line and the recent-file list do.
    void Open(const std::string& path) { ASSERT_TRUE(View()->OpenBook(CString(path))); }

    // Sends a command as the menu, accelerator and toolbar do.
    void Command(UINT id) { Frame()->SendMessage(WM_COMMAND, id); }

    int Highlight() const {
        CNimbrelView* view = View();
        const Book& book = view->GetDocument()->m_Book;
        if (view->m_nPage < 0 || view->m_nPage >= book.m_nPages)
            return -2;
        return book.m_Pages[static_cast<size_t>(view->m_nPage)].m_caption.m_nHighlight;
    }

    // Before the reader starts: Read Along on or off, pages turning `turnSeconds` after their
    // last word (0 never), and the reading record kept.
    static void StoreReadAlong(bool on, int turnSeconds = 0) {
        CSettings settings(kSettingsRegistryKey, kSettingsApplication);
        settings.WriteProfileInt(settings::kReadAlong.section, settings::kReadAlong.name, on);
        settings.WriteProfileInt(settings::kTurnPagesAfter.section, settings::kTurnPagesAfter.name,
                                 turnSeconds);
        settings.WriteProfileInt(settings::kRecord.section, settings::kRecord.name, 1);
    }

    // The reading record's rows of one event as "page word text".
    std::vector<std::string> EventRows(const std::string& event) const {
        std::ifstream in(m_folder / readingrecord::kFileName, std::ios::binary);
        std::vector<std::string> rows;
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> fields;
            std::stringstream split(line);
            for (std::string field; std::getline(split, field, ',');)
                fields.push_back(field);
            if (fields.size() == 7 && fields[6] == event)
                rows.push_back(fields[3] + " " + fields[4] + " " + fields[5]);
        }
        return rows;
    }

    platform::RecordingResponder m_responder;
    platform::ScopedModalResponder m_seam{&m_responder};
    std::unique_ptr<CNimbrelApp> m_app;
    std::filesystem::path m_folder;
    std::filesystem::path m_oldDir;
    static inline int s_count = 0;
};
