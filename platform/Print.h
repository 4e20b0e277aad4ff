#pragma once
// What one printing or print preview job knows, and the printer each job prints on.

#include <memory>
#include <vector>

#include "platform/Geometry.h"
#include "platform/String.h"
#include "platform/Types.h"

class QPageSize;
class QPrinter;
class QString;

namespace platform {
// A printer of the job's own, set up as the reader last chose in Print Setup or the print
// dialog: the printer, its paper and orientation, with that printer's own margins; with no
// printer installed, PDF output at the locale's paper size. No two jobs share a printer, so
// one that is still busy is never reused.
std::unique_ptr<QPrinter> NewPrinter();
// Puts `printer` on the installed printer `name`, keeping the paper and orientation where that
// printer has the paper, with its own margins; false when no printer of that name is
// installed.
bool UsePrinter(QPrinter& printer, const QString& name);
// Letter where the locale measures in inches the American way, A4 everywhere else.
QPageSize LocalePaperSize();
// A printer's margins are the edges it can't print on at the paper set; a PDF file has Qt's.
void SetOwnMargins(QPrinter& printer);
// Keeps the printer, paper and orientation of `printer` for the rest of the run.
void RememberPrinter(const QPrinter& printer);
// After the print dialog: the dialog puts each printer's default paper in place of the one
// chosen before, so the paper `before` is set again unless the reader picked another; the
// printer's own margins replace any another printer left; then all is remembered.
void RememberPrintDialogChoice(QPrinter& printer, const QPageSize& before);
// Print Setup's choice: the installed printer `name` (empty: a PDF file) with `paper`, where
// it has it, and the orientation, all remembered.
void ChoosePrinter(QPrinter& printer, const QString& name, const QPageSize& paper, bool landscape);
// The papers the installed printer `printerName` offers (empty: those of a PDF file), its
// default first.
std::vector<QPageSize> PapersOf(const QString& printerName);
// Tells the reader in one message box that the job on `printer` failed, naming the printer or
// the file.
void ReportPrintFailure(const QPrinter& printer);
// The same for the printer of that name, "Can't print on the printer NAME".
void ReportPrinterFailure(const QString& name);
// Print Setup's Booklet, kept for the run like the printer.
bool BookletChosen();
void ChooseBooklet(bool booklet);
// How many jobs have been printed in this run; a job counts once its printer took it.
int PrintedJobCount();
void CountPrintedJob();
} // namespace platform

struct CPrintInfo {
    // What the print dialog offers to print: the page shown (its first choice), all pages, or
    // some of the pages m_nMinPage to m_nMaxPage.
    enum Range { kCurrentPage, kAllPages, kPageRange };

    void SetMinPage(UINT page) { m_nMinPage = page; }
    void SetMaxPage(UINT page) { m_nMaxPage = page; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }

    BOOL m_bDirect = FALSE;  // printing without the print dialog
    BOOL m_bPreview = FALSE; // drawing into the preview window
    BOOL m_bSetup = FALSE;   // only the printer set-up dialog
    // Print Setup's Booklet: landscape sheets, two pages a side, in the order for folding.
    BOOL m_bBooklet = FALSE;
    Range m_range = kCurrentPage;
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 1;
    // For kPageRange: the pages chosen, in increasing order.
    std::vector<UINT> m_pages;
    // The sheets the job prints, which OnBeginPrinting may set; OnPrint draws m_nCurPage of
    // them, from 1.
    UINT m_nSheets = 1;
    UINT m_nCurPage = 1;
    CRect m_rectDraw; // the printable area, in view pixels
    QPrinter* m_pPrinter = nullptr;
    // For the platform: the file the modal seam asked the job's pages into, in place of the
    // printer or the preview window.
    CString m_strSeamFile;
};
