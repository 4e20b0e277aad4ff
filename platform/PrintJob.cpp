#include "platform/PrintJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <cstdio>

#include "platform/Gdi.h"
#include "platform/QtText.h"

namespace platform {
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

bool DrawSheets(QPrinter& printer, CPrintInfo& info, const SheetDrawing& drawing) {
    if (info.m_bBooklet)
        printer.setPageOrientation(QPageLayout::Landscape);
    const double scale = printer.resolution() / kViewPixelsPerInch;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    info.m_rectDraw = CRect(0, 0, static_cast<int>(page.width() / scale),
                            static_cast<int>(page.height() / scale));
    CDC dc(&printer, nullptr, scale);
    if (!dc.Painter())
        return false;
    QPrinter* jobPrinter = info.m_pPrinter;
    info.m_pPrinter = &printer;
    info.m_nSheets = 1;
    if (drawing.begin)
        drawing.begin(dc, info);
    bool drawn = true;
    for (info.m_nCurPage = 1; info.m_nCurPage <= info.m_nSheets && drawn; ++info.m_nCurPage) {
        if (info.m_nCurPage > 1)
            drawn = printer.newPage();
        if (drawn && drawing.sheet)
            drawing.sheet(dc, info);
    }
    if (drawing.end)
        drawing.end(dc, info);
    info.m_pPrinter = jobPrinter;
    return dc.EndDoc() > 0 && drawn && printer.printerState() != QPrinter::Error;
}
} // namespace

bool PrintSheets(QPrinter& printer, CPrintInfo& info, const SheetDrawing& drawing) {
    FileJob file(printer);
    return file.Finish(!file.Refused() && DrawSheets(printer, info, drawing));
}

Outcome PrintPdf(const CString& path, Paper paper, const CString& title, CPrintInfo& info,
                 const SheetDrawing& drawing) {
    const QFileInfo target(ToQt(path));
    if (target.exists() && !target.isFile())
        return Failure{"not a regular file"};
    if (!target.dir().exists())
        return Failure{"no such folder"};
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(target.absoluteFilePath());
    printer.setDocName(ToQt(title));
    printer.setPageSize(
        paper == Paper::Locale
            ? LocalePaperSize()
            : QPageSize(paper == Paper::Letter ? QPageSize::Letter : QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    SetOwnMargins(printer);
    info.m_pPrinter = &printer;
    const bool printed = PrintSheets(printer, info, drawing);
    info.m_pPrinter = nullptr;
    if (!printed)
        return Failure{"the PDF could not be written whole"};
    return {};
}

} // namespace platform
