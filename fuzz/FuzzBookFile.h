#pragma once
// What the targets that load a book file share: a responder that answers every message box
// and file dialog without a window, and the writing of the bytes they load.

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/Modal.h"

class QuietResponder : public platform::ModalResponder {
public:
    int MessageBox(const CString&, UINT) override { return IDOK; }
    int FileDialog(const CFileDialog&, CString&) override { return IDCANCEL; }
};

inline void WriteFile(const std::string& name, std::string_view bytes) {
    if (FILE* file = std::fopen(name.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}
