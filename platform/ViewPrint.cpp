// The view's printing and print preview over Qt Print Support. One view pixel is 1/96 inch on
// paper, and the printable area gives the width.
#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

#include "platform/Document.h"
#include "platform/Gdi.h"
#include "platform/Modal.h"
#include "platform/ModalWindow.h"
#include "platform/Print.h"
#include "platform/PrintJob.h"
#include "platform/PrintQueue.h"
#include "platform/QtText.h"
#include "platform/Resource.h"
#include "platform/View.h"
#include "platform/WinApp.h"

using platform::ToQt;

namespace {
// The options a job goes to CUPS with, as Qt keeps them on its print engine: names and values
// in turn.
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
constexpr char kCupsPageRanges[] = "page-ranges";
} // namespace

class ViewPrinting {
public:
    // Draws the job's sheets on the printer through the view; false when the printer or file
    // did not take them.
    static bool PrintPage(CView& view, CPrintInfo& info, QPrinter& printer) {
        return platform::PrintSheets(
            printer, info,
            {[&view](CDC& dc, CPrintInfo& job) { view.OnBeginPrinting(&dc, &job); },
             [&view](CDC& dc, CPrintInfo& job) { view.OnPrint(&dc, &job); },
             [&view](CDC& dc, CPrintInfo& job) { view.OnEndPrinting(&dc, &job); }});
    }

    // Prints the page, or says why it was not printed: a printer's queue is asked before the
    // job whether it takes jobs, and the print system after it whether it took this one.
    static void Print(CView& view, CPrintInfo& info, QPrinter& printer) {
        const bool onPrinter = printer.outputFormat() == QPrinter::NativeFormat;
        if (onPrinter && !platform::QueueTakesJobs(printer.printerName()))
            return platform::ReportPrintFailure(printer);
        if (!PrintPage(view, info, printer) || (onPrinter && !platform::QueueTookLastJob()))
            return platform::ReportPrintFailure(printer);
        platform::CountPrintedJob();
    }

    // Printing without the dialog goes to the printer the command line names, else to the
    // default printer; false, with the reason told, when there is none such.
    static bool UseDirectPrinter(QPrinter& printer) {
        const CWinApp* app = AfxGetApp();
        const CCommandLineInfo* commandLine = app ? app->m_pCmdInfo : nullptr;
        if (commandLine && commandLine->m_nShellCommand == CCommandLineInfo::FilePrintTo) {
            const QString name = ToQt(commandLine->m_strPrinterName);
            if (platform::UsePrinter(printer, name))
                return true;
            platform::ReportPrinterFailure(name);
            return false;
        }
        const QString name = QPrinterInfo::defaultPrinterName();
        if (name.isEmpty() || !platform::UsePrinter(printer, name)) {
            AfxMessageBox("There is no printer to print on.", MB_ICONWARNING);
            return false;
        }
        return true;
    }

    // Asks the seam; true when the seam answered, with `printer` set up for the job.
    static bool AskSeam(CPrintInfo& info, QPrinter& printer, int& result) {
        platform::ModalResponder* responder = platform::CurrentModalResponder();
        result = platform::ModalResponder::kRunRealDialog;
        if (!responder)
            return false;
        CString pdfFile;
        result = responder->Printing(info, pdfFile);
        if (result == IDOK && !pdfFile.IsEmpty()) {
            info.m_strSeamFile = pdfFile;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(ToQt(pdfFile));
        }
        return result != platform::ModalResponder::kRunRealDialog;
    }

    // The preview window's Print button, found by the text Qt gives it.
    static QAction* PreviewPrintAction(QPrintPreviewDialog& preview) {
        const QString text = QCoreApplication::translate("QPrintPreviewDialog", "Print");
        for (QAction* action : preview.findChildren<QAction*>())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    // The print dialog offers the page shown (chosen at first), all pages, or some of them.
    static void OfferRange(QPrintDialog& dialog, const CPrintInfo& info, QPrinter& printer) {
        dialog.setOptions(dialog.options() | QAbstractPrintDialog::PrintCurrentPage |
                          QAbstractPrintDialog::PrintPageRange);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        const int first = static_cast<int>(info.GetMinPage());
        const int last = static_cast<int>(info.GetMaxPage());
        dialog.setMinMax(first, last);
        printer.setPrintRange(QPrinter::CurrentPage);
        // On a CUPS printer the dialog also takes pages as text ("1,3-4"). Qt checks the
        // printer's ranges before it has read the text, so it would refuse any; the printer
        // takes them as they are typed, none while they are not pages of the book.
        if (auto* pages = dialog.findChild<QLineEdit*>(QStringLiteral("pagesLineEdit")))
            QObject::connect(pages, &QLineEdit::textChanged, &dialog,
                             [&printer, first, last](const QString& text) {
                                 const QPageRanges ranges = QPageRanges::fromString(text);
                                 const bool inBook = !ranges.isEmpty() &&
                                                     ranges.firstPage() >= first &&
                                                     ranges.lastPage() <= last;
                                 printer.setPageRanges(inBook ? ranges : QPageRanges());
                             });
    }

    // The dialog sends the pages typed as text to CUPS as well, which would choose among the
    // sheets printed for them again: the job prints the pages itself, in the book's numbering.
    static void KeepRangeInJob(QPrinter& printer) {
        QPrintEngine* engine = printer.printEngine();
        if (!engine)
            return;
        QStringList options = engine->property(kCupsOptions).toStringList();
        const qsizetype before = options.size();
        for (qsizetype i = 0; i + 1 < options.size();) {
            if (options[i] == QLatin1String(kCupsPageRanges))
                options.remove(i, 2);
            else
                i += 2;
        }
        if (options.size() != before)
            engine->setProperty(kCupsOptions, options);
    }

    // What the reader chose in the print dialog.
    static void TakeRange(const QPrinter& printer, CPrintInfo& info) {
        info.m_pages.clear();
        switch (printer.printRange()) {
        case QPrinter::CurrentPage:
            info.m_range = CPrintInfo::kCurrentPage;
            return;
        case QPrinter::PageRange:
            info.m_range = CPrintInfo::kPageRange;
            for (const QPageRanges::Range& range : printer.pageRanges().toRangeList())
                for (int page = std::max(range.from, static_cast<int>(info.GetMinPage()));
                     page <= std::min(range.to, static_cast<int>(info.GetMaxPage())); ++page)
                    info.m_pages.push_back(static_cast<UINT>(page));
            return;
        default:
            info.m_range = CPrintInfo::kAllPages;
            return;
        }
    }

    static QWidget* Owner(const CView& view) {
        return view.Widget() ? view.Widget()->window() : platform::ModalOwner();
    }
};

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
    if (!info || !info->m_pPrinter)
        return FALSE;
    info->m_bBooklet = platform::BookletChosen();
    QPrinter& printer = *info->m_pPrinter;
    int result;
    if (ViewPrinting::AskSeam(*info, printer, result))
        return result == IDOK;
    if (info->m_bPreview)
        return TRUE;
    if (info->m_bDirect)
        return ViewPrinting::UseDirectPrinter(printer);
    const QPageSize chosenPaper = printer.pageLayout().pageSize();
    QPrintDialog dialog(&printer, ViewPrinting::Owner(*this));
    ViewPrinting::OfferRange(dialog, *info, printer);
    platform::GiveDialogFrame(dialog);
    if (platform::RunModal(dialog) != QDialog::Accepted)
        return FALSE;
    ViewPrinting::TakeRange(printer, *info);
    ViewPrinting::KeepRangeInJob(printer);
    platform::RememberPrintDialogChoice(printer, chosenPaper);
    return TRUE;
}

void CView::OnFilePrint() {
    const std::unique_ptr<QPrinter> printer = platform::NewPrinter();
    // The print system lists the job under the document's name.
    if (const CDocument* document = GetDocument())
        printer->setDocName(ToQt(document->GetTitle()));
    CPrintInfo info;
    info.m_bDirect = AfxCurrentCommand() == ID_FILE_PRINT_DIRECT;
    info.m_pPrinter = printer.get();
    if (OnPreparePrinting(&info))
        ViewPrinting::Print(*this, info, *printer);
}

void CView::OnFilePrintPreview() {
    const std::unique_ptr<QPrinter> printer = platform::NewPrinter();
    CPrintInfo info;
    info.m_bPreview = TRUE;
    info.m_pPrinter = printer.get();
    if (!OnPreparePrinting(&info))
        return;
    if (!info.m_strSeamFile.IsEmpty()) {
        // The seam asked for the preview's page in a file instead of on the screen.
        ViewPrinting::Print(*this, info, *printer);
        return;
    }
    QPrintPreviewDialog preview(printer.get(), ViewPrinting::Owner(*this));
    preview.setWindowTitle(ToQt(AfxLoadStringField(ID_FILE_PRINT_PREVIEW, 1)));
    QObject::connect(
        &preview, &QPrintPreviewDialog::paintRequested, &preview,
        [this, &info](QPrinter* target) { ViewPrinting::PrintPage(*this, info, *target); });
    // The window's own Print button closes it and prints as File, Print does, so that the job
    // goes through the print dialog, the printer chosen and its checks.
    bool printAfterwards = false;
    if (QAction* print = ViewPrinting::PreviewPrintAction(preview)) {
        QObject::disconnect(print, &QAction::triggered, nullptr, nullptr);
        QObject::connect(print, &QAction::triggered, &preview, [&preview, &printAfterwards] {
            printAfterwards = true;
            preview.accept();
        });
    }
    platform::RunModal(preview);
    if (printAfterwards)
        OnFilePrint();
}
