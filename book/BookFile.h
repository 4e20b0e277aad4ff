#pragma once
// Writing a book file: its lines as the loader reads them, put in place whole or not at all.

#include <filesystem>
#include <string>
#include <vector>

struct BookFilePage {
    std::string image;   // the picture's name, as the page names it; empty for none
    std::string caption; // the words, parted by ':'
};

struct BookFileContents {
    std::string title;
    std::string author;
    std::string date; // D/M/YYYY
    std::vector<BookFilePage> pages;
};

// Today as a book's date, D/M/YYYY.
std::string TodayBookDate();

// The book's lines, each with its tag and a LF.
std::string BookText(const BookFileContents& book);

// "OUT already exists; --force writes over it".
std::string AlreadyExistsText(const std::filesystem::path& out);

// Writes `text` to `out` through a temporary file beside it, over an existing file only when
// `force` is set. False with `problem` telling why; nothing is left behind then.
bool WriteBookFile(const std::filesystem::path& out, const std::string& text, bool force,
                   std::string& problem);
