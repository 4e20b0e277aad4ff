#pragma once
// What one printing or print preview job knows.

#include "platform/Geometry.h"
#include "platform/Types.h"

class QPrinter;

namespace platform {
// The application's printer: the set-up dialog changes it, printing uses it.
QPrinter& AppPrinter();
} // namespace platform

struct CPrintInfo {
    BOOL m_bDirect = FALSE;  // printing without the print dialog
    BOOL m_bPreview = FALSE; // drawing into the preview window
    BOOL m_bSetup = FALSE;   // only the printer set-up dialog
    UINT m_nCurPage = 1;
    CRect m_rectDraw;        // the printable area, in view pixels
    QPrinter* m_pPrinter = nullptr;
};
