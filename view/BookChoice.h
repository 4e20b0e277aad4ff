#pragma once
// Where the next book comes from besides File, Open: the bookshelf, and Make a Book. Each gives
// the file of the book to open, empty when none was chosen or saved; the reader behind stays as
// it is until then.

#include <vector>

#include "book/Book.h"
#include "platform/Geometry.h"
#include "platform/Speech.h"
#include "platform/String.h"
#include "scan/SwitchKeys.h"

// File, Bookshelf: `recent` is the recent-file list, newest first; with `speech` the selected
// title is said; with switch access on in `switches` the switches choose.
CString ChooseOnShelf(std::vector<CString> recent, CSpeech* speech,
                      const scan::SwitchSettings& switches = {});

struct MadeBook {
    CString saved;
    // The teacher agreed to show pictures fitted to the window.
    bool turnFitOn = false;
    // The teacher asked to record the book's narration once it is saved.
    bool recordNarration = false;
};
// File, Make a Book, starting from `book` when one is loaded, else from a blank book by
// `userName`; `room` is the reader's page area, `fitting` whether it fits pictures already.
MadeBook MakeBookFrom(const Book& book, const CString& userName, const CRect& room, bool fitting);
