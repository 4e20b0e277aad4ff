#pragma once
// The book being made in Make a Book: its title, author, date and pages, each page a picture
// and the caption as typed. The dialog shows and edits a draft; saving hands it to the book
// writer.

#include <string>
#include <vector>

#include "writer/BookWriter.h"

class Book;

struct DraftPage {
    std::string picture; // the picture's file, a full path
    std::string caption; // as typed: words parted by blanks
    int width = 0;       // of the picture; 0 while it can't be read
    int height = 0;
    int type = -1; // the image type code it reads as, IMAGETYPE_NONE while it can't be read

    bool operator==(const DraftPage&) const = default;
};

// The pictures that Add Pictures took, and those it refused with why.
struct AddedPictures {
    size_t first = 0; // the index of the first page added
    size_t count = 0;
    std::vector<bookwriter::Refusal> refused;
};

class CBookDraft {
public:
    // A new book: no title, the reader's name as its author ("Unknown" for none), today's date.
    static CBookDraft Blank(const std::string& readerName);
    // The loaded book as it stands, its pictures named by full path against the book's folder.
    static CBookDraft FromBook(const Book& book);

    // Pages for every picture that the reader can show, in order, at the end; each caption made
    // from the picture's name as make makes it.
    AddedPictures AddPictures(const std::vector<std::string>& files);
    // False when there is no such page, or it can move no further.
    bool Remove(size_t page);
    bool MoveUp(size_t page);
    bool MoveDown(size_t page);

    // What the book writer needs to write the draft at `out`, its pictures copied in where
    // the reader can't use them from where they are.
    bookwriter::BookRequest Request(const std::string& out, bool replace) const;

    bool operator==(const CBookDraft&) const = default;

    std::string m_title;
    std::string m_author;
    std::string m_date; // D/M/YYYY
    std::vector<DraftPage> m_pages;
};

// A caption as typed, in the book's form: blanks part words, so "the red  kite" gives
// "the:red:kite", and a ':' stays on its word as U+2236 ("Hot cocoa: in" gives
// "Hot:cocoa∶:in"), as an EPUB's import keeps it; no words give the empty caption.
std::string BookCaptionFromTyped(const std::string& typed);
// A caption as the dialog shows it: the words with a blank between them.
std::string TypedCaptionFromWords(const std::vector<std::string>& words);

// A file name for a book of the title: characters a file name can't hold become '-'; "Book"
// for a title that leaves no name.
std::string BookFileStem(const std::string& title);
