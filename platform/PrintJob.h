#pragma once
// One printing job of several sheets, shared by the view's printing and the tool's PDF: the
// same loop over the sheets, the same file handling, so both print the same pages.

#include <functional>

#include "platform/Print.h"
#include "platform/Result.h"

class CDC;

namespace platform {

// What a job draws: `begin` once (it may set info.m_nSheets), `sheet` for each sheet with
// info.m_nCurPage from 1, each on a sheet of its own, then `end`. info.m_rectDraw holds the
// printable area in view pixels (one is 1/96 inch).
struct SheetDrawing {
    std::function<void(CDC&, CPrintInfo&)> begin;
    std::function<void(CDC&, CPrintInfo&)> sheet;
    std::function<void(CDC&, CPrintInfo&)> end;
};

// Prints the job on `printer`; a booklet on landscape sheets. A PDF is written beside its file
// and renamed over it once whole, so a job that fails leaves the old file as it was. False when
// the printer or the file did not take it.
bool PrintSheets(QPrinter& printer, CPrintInfo& info, const SheetDrawing& drawing);

// The papers a PDF of the tool's is printed on: the locale's (as the reader's PDF), A4 or
// Letter.
enum class Paper { Locale, A4, Letter };

// The same into the PDF file `path`, on `paper` with a PDF's margins, titled `title`; the
// reason when the file could not be written.
Outcome PrintPdf(const CString& path, Paper paper, const CString& title, CPrintInfo& info,
                 const SheetDrawing& drawing);

} // namespace platform
