// Where the file dialog starts: the user's pictures folder as the desktop names it, and the real
// dialog opened in the folder asked for.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/FileDialog.h"
#include "platform/Modal.h"
#include "support/ModalDriver.h"

namespace {

namespace fs = std::filesystem;

// A home and a configuration folder of the test's own, in the environment while it lives.
class ScratchHome {
public:
    ScratchHome() {
        m_root = fs::temp_directory_path() / ("tovaleen-home-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(Home());
        fs::create_directories(Config());
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
            if (const char* value = std::getenv(name))
                m_saved.emplace_back(name, value);
        ::setenv("HOME", Home().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", Config().c_str(), 1);
    }
    ~ScratchHome() {
        ::unsetenv("HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        for (const auto& [name, value] : m_saved)
            ::setenv(name.c_str(), value.c_str(), 1);
        fs::remove_all(m_root);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    fs::path Home() const { return m_root / "home"; }
    fs::path Config() const { return m_root / "config"; }
    void UserDirs(const std::string& line) const {
        std::ofstream(Config() / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                   << line << "\n";
    }

private:
    fs::path m_root;
    std::vector<std::pair<std::string, std::string>> m_saved;
};

TEST(UserPicturesFolder, TheDesktopsFolderElsePicturesElseHome) {
    const struct {
        const char* setting; // XDG_PICTURES_DIR's line, or none
        std::vector<const char*> folders;
        const char* expected; // under the home folder
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"", {"Bilder", "Pictures"}, "Bilder"},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"", {"Pictures"}, "Pictures"}, // named, not there
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"", {}, ""},
        {nullptr, {"Pictures"}, "Pictures"},
        {nullptr, {}, ""},
        {"XDG_PICTURES_DIR=\"$HOME/\"", {"Pictures"}, ""}, // the desktop's way to say none
        {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"", {"Docs", "Pictures"}, "Pictures"},
    };
    for (const auto& c : cases) {
        ScratchHome home;
        if (c.setting)
            home.UserDirs(c.setting);
        for (const char* folder : c.folders)
            fs::create_directories(home.Home() / folder);
        const fs::path expected = c.expected[0] ? home.Home() / c.expected : home.Home();
        EXPECT_EQ(UserPicturesFolder().str(), expected.string())
            << (c.setting ? c.setting : "no user-dirs") << ", " << c.folders.size() << " folders";
    }
    // An absolute folder elsewhere, as the desktop may name one.
    ScratchHome home;
    const fs::path elsewhere = home.Config() / "shared pictures";
    fs::create_directories(elsewhere);
    home.UserDirs("XDG_PICTURES_DIR=\"" + elsewhere.string() + "\"");
    EXPECT_EQ(UserPicturesFolder().str(), elsewhere.string());
}

class RealFileDialog : public platform::RecordingResponder {
public:
    int FileDialog(const CFileDialog&, CString&) override { return kRunRealDialog; }
};

// The real dialog opens in the folder asked for, and in the working directory where that
// folder is not there.
TEST(FileDialogStart, TheRealDialogOpensInTheInitialFolder) {
    ScratchHome home;
    const fs::path pictures = home.Home() / "Pictures";
    fs::create_directories(pictures);
    RealFileDialog responder;
    platform::ScopedModalResponder scope(&responder);
    const std::pair<fs::path, fs::path> cases[] = {
        {pictures, pictures},
        {home.Home() / "missing", fs::current_path()},
    };
    for (const auto& [asked, shown] : cases) {
        const std::string folder = asked.string();
        CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST);
        dialog.m_ofn.lpstrInitialDir = folder.c_str();
        QString started;
        WhenModalShows([&](QDialog& window) {
            if (auto* files = qobject_cast<QFileDialog*>(&window))
                started = files->directory().absolutePath();
            window.reject();
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(started.toStdString(), shown.string()) << folder;
    }
}

} // namespace
