// The view's printing and print preview over Qt Print Support. One view pixel is 1/96 inch on
// paper, and the printable area gives the width.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstdio>

#include "platform/Document.h"
#include "platform/Gdi.h"
#include "platform/Modal.h"
#include "platform/ModalWindow.h"
#include "platform/Print.h"
#include "platform/PrintQueue.h"
#include "platform/QtText.h"
#include "platform/Resource.h"
#include "platform/View.h"
#include "platform/WinApp.h"

using platform::ToQt;

namespace {
constexpr double kViewPixelsPerInch = 96.0;
// How a PDF that Qt wrote to its end ends.
constexpr char kPdfEnd[] = "%%EOF";

// Whether the file is a PDF written to its end: a full disk cuts it short without a word
// from Qt.
bool IsWholePdf(const QString& file) {
    QFile pdf(file);
    const qint64 tail = 16;
    if (!pdf.open(QIODevice::ReadOnly) || pdf.size() < tail || !pdf.seek(pdf.size() - tail))
        return false;
    return pdf.read(tail).contains(kPdfEnd);
}

// A job printed to a file goes to a new file beside it, renamed over it once it is whole, so
// that a job that fails leaves no partial file and the old one as it was.
class FileJob {
public:
    explicit FileJob(QPrinter& printer)
        : m_printer(printer),
          m_target(printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName()
                                                                 : QString()) {
        if (m_target.isEmpty())
            return;
        const QFileInfo target(m_target);
        if (target.exists() && !target.isFile()) {
            m_refused = true; // a device or a pipe is no file to print into
            return;
        }
        m_temporary = target.dir().filePath(QStringLiteral(".%1.%2.tmp.pdf")
                                                .arg(target.fileName())
                                                .arg(QCoreApplication::applicationPid()));
        printer.setOutputFileName(m_temporary);
    }
    // False when the job could not be put in place; the printer names the file again.
    bool Finish(bool printed) {
        if (m_target.isEmpty())
            return printed;
        m_printer.setOutputFileName(m_target);
        if (m_refused)
            return false;
        const bool whole = printed && IsWholePdf(m_temporary) &&
                           std::rename(QFile::encodeName(m_temporary).constData(),
                                       QFile::encodeName(m_target).constData()) == 0;
        if (!whole)
            QFile::remove(m_temporary);
        return whole;
    }
    bool Refused() const { return m_refused; }

private:
    QPrinter& m_printer;
    QString m_target;
    QString m_temporary;
    bool m_refused = false;
};
} // namespace

class ViewPrinting {
public:
    // Draws the view as one page on the printer; false when the printer or file did not take
    // it.
    static bool PrintPage(CView& view, CPrintInfo& info, QPrinter& printer) {
        FileJob file(printer);
        return file.Finish(!file.Refused() && DrawPage(view, info, printer));
    }

    static bool DrawPage(CView& view, CPrintInfo& info, QPrinter& printer) {
        const double scale = printer.resolution() / kViewPixelsPerInch;
        const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
        info.m_rectDraw = CRect(0, 0, static_cast<int>(page.width() / scale),
                                static_cast<int>(page.height() / scale));
        CDC dc(&printer, nullptr, scale);
        if (!dc.Painter())
            return false;
        QPrinter* jobPrinter = info.m_pPrinter;
        info.m_pPrinter = &printer;
        view.OnBeginPrinting(&dc, &info);
        view.OnPrint(&dc, &info);
        view.OnEndPrinting(&dc, &info);
        info.m_pPrinter = jobPrinter;
        return dc.EndDoc() > 0 && printer.printerState() != QPrinter::Error;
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

    static QWidget* Owner(const CView& view) {
        return view.Widget() ? view.Widget()->window() : platform::ModalOwner();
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
    if (info->m_bDirect)
        return ViewPrinting::UseDirectPrinter(printer);
    const QPageSize chosenPaper = printer.pageLayout().pageSize();
    QPrintDialog dialog(&printer, ViewPrinting::Owner(*this));
    platform::GiveDialogFrame(dialog);
    if (platform::RunModal(dialog) != QDialog::Accepted)
        return FALSE;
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
