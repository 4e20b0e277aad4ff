#pragma once
// A home of its own for one test: ~/Books, the settings and the cover cache all inside it.

#include <QSettings>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "platform/Settings.h"

class ShelfHome : public testing::Test {
protected:
    void SetUp() override {
        m_home = std::filesystem::temp_directory_path() /
                 ("tovaleen-shelf-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count));
        std::filesystem::remove_all(m_home);
        std::filesystem::create_directories(m_home / "config");
        ::setenv("HOME", m_home.c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (m_home / "cache").c_str(), 1);
        // Qt takes the settings folder from the environment only once per process.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((m_home / "config").string()));
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }

    CSettings Settings() const { return CSettings(kSettingsRegistryKey, kSettingsApplication); }

    // A book of one page whose picture is `picture`, at `relative` under the home.
    std::filesystem::path Book(const std::string& relative, const std::string& title,
                               const std::string& picture = "cover.png") const {
        const auto path = m_home / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "#TITLE " << title << "\n#AUTHOR T\n#REVDATE 1/2/2003\n#PAGES 1\n"
                            << "#PAGE 1\n#IMAGE " << picture << "\n#CAPTION one:two\n";
        return path;
    }

    std::filesystem::path m_home;
    static inline int s_count = 0;
};
