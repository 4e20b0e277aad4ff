// The printer the reader chose, kept between jobs; every job gets a fresh printer made from it.
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <optional>

#include "platform/Messages.h"
#include "platform/Modal.h"
#include "platform/Print.h"
#include "platform/QtText.h"

namespace platform {
namespace {

struct PrinterChoice {
    QPrinter::OutputFormat format;
    QString printerName;
    QString outputFileName;
    QPageLayout pageLayout;
    QPrinter::ColorMode colorMode;
};

std::optional<PrinterChoice>& Choice() {
    static std::optional<PrinterChoice> choice;
    return choice;
}

// Letter where the locale measures in inches the American way, A4 everywhere else.
QPageSize LocalePaperSize() {
    return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
                         ? QPageSize::Letter
                         : QPageSize::A4);
}

void Apply(const PrinterChoice& choice, QPrinter& printer) {
    const bool printerKnown = choice.format == QPrinter::NativeFormat &&
                              !QPrinterInfo::printerInfo(choice.printerName).isNull();
    if (printerKnown) {
        printer.setPrinterName(choice.printerName);
    } else if (choice.format == QPrinter::PdfFormat) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(choice.outputFileName);
    }
    printer.setPageLayout(choice.pageLayout);
    printer.setColorMode(choice.colorMode);
}

} // namespace

std::unique_ptr<QPrinter> NewPrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (Choice())
        Apply(*Choice(), *printer);
    else if (printer->outputFormat() == QPrinter::PdfFormat)
        printer->setPageSize(LocalePaperSize()); // no printer installed
    return printer;
}

void RememberPrinter(const QPrinter& printer) {
    Choice() = PrinterChoice{printer.outputFormat(), printer.printerName(),
                             printer.outputFileName(), printer.pageLayout(), printer.colorMode()};
}

void ReportPrintFailure(const QPrinter& printer) {
    QString text;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        text = printer.outputFileName().isEmpty()
                   ? QStringLiteral("Can't print: no file was named to print to")
                   : QStringLiteral("Can't print to the file %1").arg(printer.outputFileName());
    else
        text = QStringLiteral("Can't print on the printer %1").arg(printer.printerName());
    AfxMessageBox(FromQt(text).GetString(), MB_ICONWARNING);
}

} // namespace platform
