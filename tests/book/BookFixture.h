/*
 * Each BookFiles owns one folder: Write fills it and the destructor removes it, so a returned path
 * is good only while the object lives.
 */
#pragma once
// Writes book files into a scratch folder and captures the loader's message boxes.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Modal.h"

class BookFiles {
public:
    BookFiles() {
        // The process id separates parallel test runs, the counter separates objects within one
        // process.
        m_folder =
            std::filesystem::temp_directory_path() /
            ("tovaleen-books-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count));
        std::filesystem::create_directories(m_folder);
    }
    ~BookFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        const auto path = m_folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    static inline int s_count = 0;
};

// Keeps the order in which the boxes appeared, and fails the running test for a box that is not a
// warning.
inline std::vector<std::string> Texts(const platform::RecordingResponder& responder) {
    std::vector<std::string> texts;
    for (const auto& message : responder.messages) {
        texts.push_back(message.text.str());
        EXPECT_EQ(message.type, MB_ICONWARNING) << message.text.str();
    }
    return texts;
}

#include <unistd.h>
