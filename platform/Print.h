#pragma once
// What one printing or print preview job knows, and the printer each job prints on.

#include <memory>

#include "platform/Geometry.h"
#include "platform/String.h"
#include "platform/Types.h"

class QPrinter;

namespace platform {
// A printer of the job's own, set up as the reader last chose in the print set-up or the print
// dialog; with no printer installed, PDF output at the locale's paper size. No two jobs share
// a printer, so one that is still busy is never reused.
std::unique_ptr<QPrinter> NewPrinter();
// Keeps what the reader chose on `printer` for the jobs that follow.
void RememberPrinter(const QPrinter& printer);
// Tells the reader in one message box that the job on `printer` failed, naming the printer or
// the file.
void ReportPrintFailure(const QPrinter& printer);
} // namespace platform

struct CPrintInfo {
    BOOL m_bDirect = FALSE;  // printing without the print dialog
    BOOL m_bPreview = FALSE; // drawing into the preview window
    BOOL m_bSetup = FALSE;   // only the printer set-up dialog
    UINT m_nCurPage = 1;
    CRect m_rectDraw;        // the printable area, in view pixels
    QPrinter* m_pPrinter = nullptr;
    // For the platform: the file the modal seam asked the job's pages into, in place of the
    // printer or the preview window.
    CString m_strSeamFile;
};
