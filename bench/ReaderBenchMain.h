#pragma once
// The main of a benchmark that runs the reader: its own settings folder, offscreen unless a
// platform is named, an application object, then the benchmarks.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

#include "platform/Messages.h"
#include "platform/Resource.h"
#include "platform/WinApp.h"

// Names the application as the program names itself at start-up, which also names the settings
// it reads: without it the reader reads none of the settings a benchmark stored.
inline void NameAsTheProgram(CWinApp& app) {
    static const CString name = AfxLoadString(AFX_IDS_APP_TITLE);
    app.m_pszAppName = name.GetString();
    QCoreApplication::setApplicationName(QString::fromUtf8(name.GetString()));
}

inline int RunReaderBenchmarks(int argc, char** argv, const char* settingsFolder) {
    const auto config = std::filesystem::temp_directory_path() / settingsFolder;
    std::filesystem::create_directories(config);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // The reading log goes to the working directory: keep it out of the caller's.
    std::filesystem::current_path(config);
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
