// The view's printing and print preview over Qt Print Support. One view pixel is 1/96 inch on
// paper, and the printable area gives the width.
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/Gdi.h"
#include "platform/Modal.h"
#include "platform/Print.h"
#include "platform/Resource.h"
#include "platform/View.h"
#include "platform/QtText.h"

using platform::ToQt;

namespace {
constexpr double kViewPixelsPerInch = 96.0;
}

class ViewPrinting {
public:
    // Draws the view as one page on the printer.
    static void PrintPage(CView& view, CPrintInfo& info, QPrinter& printer) {
        const double scale = printer.resolution() / kViewPixelsPerInch;
        const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
        info.m_rectDraw = CRect(0, 0, static_cast<int>(page.width() / scale),
                                static_cast<int>(page.height() / scale));
        info.m_pPrinter = &printer;
        CDC dc(&printer, nullptr, scale);
        view.OnBeginPrinting(&dc, &info);
        view.OnPrint(&dc, &info);
        view.OnEndPrinting(&dc, &info);
        info.m_pPrinter = nullptr;
    }

    // Asks the seam; true when the job goes on, with `printer` set up for it.
    static bool AskSeam(CPrintInfo& info, QPrinter& printer, int& result) {
        platform::ModalResponder* responder = platform::CurrentModalResponder();
        result = platform::ModalResponder::kRunRealDialog;
        if (!responder)
            return false;
        CString pdfFile;
        result = responder->Printing(info, pdfFile);
        if (result == IDOK && !pdfFile.IsEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(ToQt(pdfFile));
        }
        return result != platform::ModalResponder::kRunRealDialog;
    }
};

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
    if (!info || !info->m_pPrinter)
        return FALSE;
    QPrinter& printer = *info->m_pPrinter;
    int result;
    if (ViewPrinting::AskSeam(*info, printer, result))
        return result == IDOK;
    if (info->m_bPreview)
        return TRUE;
    if (info->m_bDirect) {
        if (QPrinterInfo::defaultPrinter().isNull()) {
            AfxMessageBox("There is no printer to print on.", MB_ICONWARNING);
            return FALSE;
        }
        return TRUE;
    }
    QPrintDialog dialog(&printer, m_pWidget ? m_pWidget->window() : nullptr);
    return dialog.exec() == QDialog::Accepted;
}

namespace platform {
QPrinter& AppPrinter() {
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}
} // namespace platform

void CView::OnFilePrint() {
    QPrinter& printer = platform::AppPrinter();
    CPrintInfo info;
    info.m_bDirect = AfxCurrentCommand() == ID_FILE_PRINT_DIRECT;
    info.m_pPrinter = &printer;
    if (!OnPreparePrinting(&info))
        return;
    ViewPrinting::PrintPage(*this, info, printer);
}

void CView::OnFilePrintPreview() {
    QPrinter& printer = platform::AppPrinter();
    CPrintInfo info;
    info.m_bPreview = TRUE;
    info.m_pPrinter = &printer;
    if (!OnPreparePrinting(&info))
        return;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        // The seam asked for the preview's pages in a file instead of on the screen.
        ViewPrinting::PrintPage(*this, info, printer);
        return;
    }
    QPrintPreviewDialog preview(&printer, m_pWidget ? m_pWidget->window() : nullptr);
    preview.setWindowTitle(ToQt(AfxLoadStringField(ID_FILE_PRINT_PREVIEW, 1)));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [this, &info](QPrinter* target) { ViewPrinting::PrintPage(*this, info, *target); });
    preview.exec();
}
