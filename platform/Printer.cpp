// The printer the reader chose, kept between jobs; every job gets a fresh printer made from it.
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <optional>

#include "platform/Messages.h"
#include "platform/Modal.h"
#include "platform/Print.h"
#include "platform/QtText.h"

namespace platform {
namespace {

// Paper, orientation and printer, chosen together; margins are not kept, each printer has its
// own.
struct PrinterChoice {
    // Decides which name Apply uses: the printer's for native output, the output file's for a PDF.
    QPrinter::OutputFormat format;
    QString printerName;
    QString outputFileName;
    QPageSize paper;
    QPageLayout::Orientation orientation;
    QPrinter::ColorMode colorMode;
};

// Empty until RememberPrinter first runs, and NewPrinter takes the defaults as long as it is. The
// reference returned is also how the choice is replaced.
std::optional<PrinterChoice>& Choice() {
    static std::optional<PrinterChoice> choice;
    return choice;
}

// Kept apart from PrinterChoice: NewPrinter lays it over whatever orientation was remembered.
bool& Booklet() {
    static bool booklet = false;
    return booklet;
}

int& PrintedJobs() {
    static int printed = 0;
    return printed;
}

// The margins Qt gives a PDF file, which has no printable area of its own.
const QMarginsF kFileMargins(10, 10, 10, 10);

// Qt switches a printer to PDF output when no printer is installed, so this is also the test for
// having a real printer at all.
bool IsPrinter(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::NativeFormat;
}

// The installed printer `printer` prints on; none for a file.
QPrinterInfo InfoOf(const QPrinter& printer) {
    return IsPrinter(printer) ? QPrinterInfo(printer) : QPrinterInfo();
}

// Falls back to the locale's paper twice over: for a null info, which stands for a file, and for a
// printer that reports no valid default. The result is thus a valid size in either case.
QPageSize DefaultPaper(const QPrinterInfo& info) {
    const QPageSize paper = info.isNull() ? QPageSize() : info.defaultPageSize();
    return paper.isValid() ? paper : LocalePaperSize();
}

QPageSize DefaultPaper(const QPrinter& printer) {
    return DefaultPaper(InfoOf(printer));
}

// The printer's own paper for `paper`: the one of the same name, else of the same size; an
// invalid size when it has none.
QPageSize PrintersPaper(const QPrinter& printer, const QPageSize& paper) {
    const QList<QPageSize> papers = QPrinterInfo(printer).supportedPageSizes();
    // Two passes, so that a paper with the same key wins even when another of equal size is listed
    // before it.
    for (const QPageSize& offered : papers)
        if (offered.key() == paper.key())
            return offered;
    for (const QPageSize& offered : papers)
        if (offered.isEquivalentTo(paper))
            return offered;
    return QPageSize();
}

// The paper where the printer has it, else the printer's default.
void SetPaper(QPrinter& printer, const QPageSize& paper) {
    if (!IsPrinter(printer)) {
        // A PDF can have any page size, so the paper is not looked up in a list; only an invalid
        // one is replaced.
        printer.setPageSize(paper.isValid() ? paper : LocalePaperSize());
        return;
    }
    const QPageSize own = paper.isValid() ? PrintersPaper(printer, paper) : QPageSize();
    printer.setPageSize(own.isValid() ? own : DefaultPaper(printer));
}

void Apply(const PrinterChoice& choice, QPrinter& printer) {
    // The printer comes first, since the paper is looked up among that printer's own and the
    // margins depend on both. UsePrinter sets paper and margins too, but from the printer's
    // earlier layout, so the remembered ones are set again below.
    if (choice.format == QPrinter::NativeFormat) {
        // A printer gone since it was chosen leaves the job on the default one.
        UsePrinter(printer, choice.printerName);
    } else {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(choice.outputFileName);
    }
    printer.setColorMode(choice.colorMode);
    printer.setPageOrientation(choice.orientation);
    SetPaper(printer, choice.paper);
    SetOwnMargins(printer);
}

} // namespace

QPageSize LocalePaperSize() {
    return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
                         ? QPageSize::Letter
                         : QPageSize::A4);
}

void SetOwnMargins(QPrinter& printer) {
    // Call this after every change of printer or paper, as the minimum margins belong to that
    // pair. They are given in the layout's units and so are set in the same units; a file's
    // margins are in points, 10 being 10/72 inch.
    const QPageLayout layout = printer.pageLayout();
    if (IsPrinter(printer))
        printer.setPageMargins(layout.minimumMargins(), layout.units());
    else
        printer.setPageMargins(kFileMargins, QPageLayout::Point);
}

std::unique_ptr<QPrinter> NewPrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // A remembered choice is applied whole; without one the printer keeps what Qt gave it, with
    // only paper and margins set.
    if (Choice()) {
        Apply(*Choice(), *printer);
    } else {
        // The default printer's default paper, or for a PDF (no printer installed) the
        // locale's.
        SetPaper(*printer, DefaultPaper(*printer));
        SetOwnMargins(*printer);
    }
    // Comes last so that it overrides the orientation just applied.
    if (Booklet())
        printer->setPageOrientation(QPageLayout::Landscape);
    return printer;
}

bool UsePrinter(QPrinter& printer, const QString& name) {
    // Checked before anything is changed, so an empty or unknown name leaves the printer as it
    // was.
    if (name.isEmpty() || QPrinterInfo::printerInfo(name).isNull())
        return false;
    // Read before the switch, as changing the format or the printer can replace the page layout.
    const QPageSize paper = printer.pageLayout().pageSize();
    const QPageLayout::Orientation orientation = printer.pageLayout().orientation();
    printer.setOutputFormat(QPrinter::NativeFormat); // from a PDF file back to a printer
    printer.setPrinterName(name);
    // setPrinterName returns nothing, so the name is read back to learn whether the printer took
    // it.
    if (!IsPrinter(printer) || printer.printerName() != name)
        return false;
    printer.setPageOrientation(orientation);
    SetPaper(printer, paper);
    SetOwnMargins(printer);
    return true;
}

void RememberPrinter(const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    // Replaces the whole earlier choice. The layout's margins are left out because SetOwnMargins
    // works them out anew for each printer.
    Choice() =
        PrinterChoice{printer.outputFormat(), printer.printerName(), printer.outputFileName(),
                      layout.pageSize(),      layout.orientation(),  printer.colorMode()};
}

void ChoosePrinter(QPrinter& printer, const QString& name, const QPageSize& paper, bool landscape) {
    if (name.isEmpty())
        printer.setOutputFormat(QPrinter::PdfFormat);
    else
        UsePrinter(printer, name);
    // Orientation and paper are set after the printer, because UsePrinter carries over the old
    // ones. The paper must precede the margins, and remembering comes last so that it records the
    // paper actually set, which may be the printer's default in place of the one asked for.
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    SetPaper(printer, paper);
    SetOwnMargins(printer);
    RememberPrinter(printer);
}

void RememberPrintDialogChoice(QPrinter& printer, const QPageSize& before) {
    const QPageSize shown = printer.pageLayout().pageSize();
    // Showing the default paper is taken as the dialog's doing. With A5 set before and a default
    // of A4, a dialog that ends on A4 gets A5 back, while one that ends on Letter keeps Letter.
    if (before.isValid() && shown.isEquivalentTo(DefaultPaper(printer)))
        SetPaper(printer, before);
    SetOwnMargins(printer);
    RememberPrinter(printer);
}

std::vector<QPageSize> PapersOf(const QString& printerName) {
    const QPrinterInfo info =
        printerName.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(printerName);
    std::vector<QPageSize> papers;
    if (!info.isNull()) {
        const QList<QPageSize> offered = info.supportedPageSizes();
        papers.assign(offered.begin(), offered.end());
    } else {
        // A fixed list for a PDF file, used as well when no printer of that name is found.
        for (const QPageSize::PageSizeId id :
             {QPageSize::A4, QPageSize::Letter, QPageSize::Legal, QPageSize::A3, QPageSize::A5,
              QPageSize::B5, QPageSize::Executive, QPageSize::Tabloid})
            papers.emplace_back(id);
    }
    const QPageSize preferred = DefaultPaper(info);
    const auto first = std::find_if(papers.begin(), papers.end(), [&](const QPageSize& paper) {
        return paper.isEquivalentTo(preferred);
    });
    // Moves the default to the front and keeps the order of the rest: A3, Letter, A4 with A4
    // preferred becomes A4, A3, Letter. When the default isn't in the list, the order stays as it
    // is.
    if (first != papers.end())
        std::rotate(papers.begin(), first, first + 1);
    return papers;
}

void ReportPrintFailure(const QPrinter& printer) {
    if (IsPrinter(printer))
        return ReportPrinterFailure(printer.printerName());
    // Only file output gets this far. An empty file name has a text of its own, since there is
    // nothing to name in the message.
    const QString text =
        printer.outputFileName().isEmpty()
            ? QStringLiteral("Can't print: no file was named to print to")
            : QStringLiteral("Can't print to the file %1").arg(printer.outputFileName());
    AfxMessageBox(FromQt(text).GetString(), MB_ICONWARNING);
}

void ReportPrinterFailure(const QString& name) {
    const QString text = QStringLiteral("Can't print on the printer %1").arg(name);
    // The temporary string from FromQt lives until the call ends, so the pointer stays valid while
    // the box is shown.
    AfxMessageBox(FromQt(text).GetString(), MB_ICONWARNING);
}

bool BookletChosen() {
    return Booklet();
}

void ChooseBooklet(bool booklet) {
    // Takes effect in the next NewPrinter; a printer already made keeps its orientation.
    Booklet() = booklet;
}

int PrintedJobCount() {
    return PrintedJobs();
}

void CountPrintedJob() {
    // Counts from 0 for each run of the program; nothing here sets it back.
    ++PrintedJobs();
}

} // namespace platform
