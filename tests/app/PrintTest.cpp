// Printing, print preview and print set-up, with no printer installed as on these machines:
// the preview shows the page, each job prints on a printer of its own whatever came before,
// Print Setup's choice holds for the run, a job that could not be printed says so once, and a
// print from the command line ends by itself.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsView>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QRadioButton>
#include <algorithm>
#include <fstream>
#include <gmock/gmock.h>
#include <iterator>
#include <regex>

#include "platform/Print.h"
#include "support/FileSizeLimit.h"
#include "support/ModalDriver.h"
#include "support/ReaderFixture.h"
#include "support/RunTool.h"

namespace {

// The pages of a PDF as Qt writes it: one page object each.
int PdfPageCount(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::regex page("/Type\\s*/Page[^s]");
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), page),
                                          std::sregex_iterator()));
}

// Shows the real print windows; the print dialog itself is answered through the seam with a
// file to print into.
class RealPrintWindows : public platform::RecordingResponder {
public:
    int Printing(CPrintInfo& info, CString& pdfFile) override {
        if (info.m_bPreview || info.m_bSetup || info.m_bDirect)
            return kRunRealDialog;
        return RecordingResponder::Printing(info, pdfFile);
    }
};

class PrintTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        ASSERT_TRUE(Start());
        Open(WriteBook("book.ubk", "Printed", 1));
        m_real.printAnswer = IDOK;
    }

    bool NoPrinterInstalled() const { return QPrinterInfo::availablePrinters().isEmpty(); }

    // Runs the preview for real and checks, while it is open, that it shows one page with the
    // view's drawing on it; closes it with Escape.
    void PreviewShowsThePage() {
        ModalsInTurn answers({[](QDialog& window) {
            ASSERT_NE(qobject_cast<QPrintPreviewDialog*>(&window), nullptr);
            auto* pages = window.findChild<QGraphicsView*>();
            ASSERT_NE(pages, nullptr);
            const QImage shown = pages->grab().toImage();
            int dark = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    dark += qGray(shown.pixel(x, y)) < 96;
            EXPECT_GT(dark, 0) << "the preview's page is blank: the title is not on it";
            QTest::keyClick(&window, Qt::Key_Escape);
        }});
        Command(ID_FILE_PRINT_PREVIEW);
    }

    // Prints through the seam into `name` in the test's folder.
    std::filesystem::path PrintInto(const std::string& name) {
        const std::filesystem::path file = m_folder / name;
        m_real.printFile = CString(file.string());
        Command(ID_FILE_PRINT);
        return file;
    }

    RealPrintWindows m_real;
    platform::ScopedModalResponder m_realSeam{&m_real};
};

TEST_F(PrintTest, PreviewPrintAndSetUpEachWorkInAnyOrder) {
    PreviewShowsThePage();
    const auto first = PrintInto("after-preview.pdf");
    ASSERT_TRUE(std::filesystem::exists(first)) << "printing after the preview wrote nothing";
    EXPECT_EQ(PdfPageCount(first), 1);

    ModalsInTurn cancelSetUp({[](QDialog& setUp) { QTest::keyClick(&setUp, Qt::Key_Escape); }});
    Command(ID_FILE_PRINT_SETUP);
    PreviewShowsThePage();
    const auto second = PrintInto("after-setup.pdf");
    ASSERT_TRUE(std::filesystem::exists(second));
    EXPECT_EQ(PdfPageCount(second), 1);
    EXPECT_TRUE(m_real.messages.empty()) << m_real.messages.front().text.str();
}

// The preview window's own Print button closes it and prints as File, Print does: through the
// print dialog (here the seam), on the printer chosen.
TEST_F(PrintTest, PreviewsPrintButtonPrintsAsFilePrintDoes) {
    const std::filesystem::path file = m_folder / "from-preview.pdf";
    m_real.printFile = CString(file.string());
    ModalsInTurn answers({[](QDialog& window) {
        QAction* print = nullptr;
        for (QAction* action : window.findChildren<QAction*>())
            if (action->text() == "Print")
                print = action;
        ASSERT_NE(print, nullptr);
        print->trigger();
    }});
    Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_EQ(m_real.printJobs.size(), 1u) << "the print dialog was not asked for";
    EXPECT_FALSE(m_real.printJobs[0].preview);
    EXPECT_EQ(PdfPageCount(file), 1);
}

TEST_F(PrintTest, AFileThatCantBeWrittenIsReportedOnce) {
    const std::filesystem::path file = m_folder / "no such folder" / "page.pdf";
    m_real.printFile = CString(file.string());
    Command(ID_FILE_PRINT);
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_EQ(m_real.messages.size(), 1u);
    EXPECT_EQ(m_real.messages[0].text.str(), "Can't print to the file " + file.string());
    EXPECT_EQ(m_real.messages[0].type, MB_ICONWARNING);
}

// A full disk cuts the PDF short: the job says so once, leaves no partial file and the old
// file as it was; a device is no file to print into.
TEST_F(PrintTest, AFileCutShortIsReportedAndTheOldOneKept) {
    const std::filesystem::path file = m_folder / "page.pdf";
    std::ofstream(file) << "the old file";
    {
        const ScopedFileSizeLimit full(512);
        PrintInto("page.pdf");
    }
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the old file");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(std::count_if(
                  names.begin(), names.end(),
                  [](const std::string& name) { return name.find(".tmp") != std::string::npos; }),
              0);
    m_real.printFile = CString("/dev/full");
    Command(ID_FILE_PRINT);
    ASSERT_EQ(m_real.messages.size(), 2u);
    EXPECT_EQ(m_real.messages[0].text.str(), "Can't print to the file " + file.string());
    EXPECT_EQ(m_real.messages[1].text.str(), "Can't print to the file /dev/full");
}

// The Print Setup dialog's choice of a PDF file with US Letter paper in landscape: it shows
// again when the dialog reopens, and both the print and the preview use it.
TEST_F(PrintTest, PrintSetupKeepsPaperAndOrientationForPrintAndPreview) {
    ModalsInTurn choose({[](QDialog& setUp) {
        const auto boxes = setUp.findChildren<QComboBox*>();
        ASSERT_EQ(boxes.size(), 2) << "a printer list and a paper list";
        boxes[0]->setCurrentIndex(boxes[0]->findData(QString())); // Print to File (PDF)
        const int letter = boxes[1]->findText(QPageSize(QPageSize::Letter).name());
        ASSERT_GE(letter, 0);
        boxes[1]->setCurrentIndex(letter);
        for (QRadioButton* button : setUp.findChildren<QRadioButton*>())
            if (button->text() == "L&andscape")
                button->click();
        setUp.accept();
    }});
    Command(ID_FILE_PRINT_SETUP);

    ModalsInTurn reopen({[](QDialog& setUp) {
        EXPECT_EQ(setUp.windowTitle(), "Print Setup");
        EXPECT_EQ(setUp.findChildren<QComboBox*>().at(1)->currentText(),
                  QPageSize(QPageSize::Letter).name());
        for (QRadioButton* button : setUp.findChildren<QRadioButton*>())
            EXPECT_EQ(button->isChecked(), button->text() == "L&andscape")
                << button->text().toStdString();
        QTest::keyClick(&setUp, Qt::Key_Escape);
    }});
    Command(ID_FILE_PRINT_SETUP);

    ModalsInTurn preview({[](QDialog& window) {
        auto* shown = qobject_cast<QPrintPreviewDialog*>(&window);
        ASSERT_NE(shown, nullptr);
        const QPageLayout layout = shown->printer()->pageLayout();
        EXPECT_EQ(layout.pageSize().id(), QPageSize::Letter);
        EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
        QTest::keyClick(&window, Qt::Key_Escape);
    }});
    Command(ID_FILE_PRINT_PREVIEW);

    const auto printed = PrintInto("letter.pdf");
    const std::string info = RunShell("pdfinfo " + Quoted(printed.string())).output;
    EXPECT_THAT(info, testing::HasSubstr("792 x 612 pts (letter)"));
    EXPECT_THAT(info, testing::ContainsRegex("Title: +Printed\n"))
        << "the job is named after the book";
}

// A book whose pages say which they are: the title "Counted", captions "first", "second" ...
std::string CountedBook(const std::filesystem::path& folder) {
    const char* const captions[] = {"first", "second", "third"};
    std::string text = "#TITLE Counted\n#AUTHOR Test\n#REVDATE 1/2/2003\n#PAGES 3\n";
    for (int page = 1; page <= 3; ++page)
        text += "#PAGE " + std::to_string(page) + "\n#IMAGE missing.png\n#CAPTION " +
                captions[page - 1] + "\n";
    const auto path = folder / "counted.ubk";
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

// The words of each page of a PDF, a page a line.
std::string PageWords(const std::filesystem::path& pdf) {
    std::string pages;
    for (int page = 1; page <= PdfPageCount(pdf); ++page) {
        const std::string n = std::to_string(page);
        std::string text =
            RunShell("pdftotext -f " + n + " -l " + n + " " + Quoted(pdf.string()) + " -").output;
        text = std::regex_replace(text, std::regex("\\s+"), " ");
        pages += std::regex_replace(text, std::regex("^ | $"), "") + "\n";
    }
    return pages;
}

// One page of a PDF as pixels.
QImage PdfPage(const std::filesystem::path& pdf, int page) {
    const std::string n = std::to_string(page);
    const std::filesystem::path png = pdf.string() + "-" + n;
    RunShell("pdftoppm -r 40 -singlefile -png -f " + n + " -l " + n + " " + Quoted(pdf.string()) +
             " " + Quoted(png.string()));
    return QImage(QString::fromStdString(png.string() + ".png"));
}

// The print dialog's choice of pages: the page shown, all pages, or some of them, each drawn
// as it prints alone, without turning the page shown.
TEST_F(PrintTest, AllPagesOrARangeEachPrintAsThePageAlone) {
    Open(CountedBook(m_folder));
    Command(IDC_NEXT);
    Command(IDC_NEXT); // page 2, "second"
    const auto alone = PrintInto("alone.pdf");
    EXPECT_EQ(PageWords(alone), "second\n") << "the page shown, as at first";

    m_real.printRange = CPrintInfo::kAllPages;
    const auto all = PrintInto("all.pdf");
    EXPECT_EQ(PageWords(all), "Counted\nfirst\nsecond\nthird\n");
    const QImage shownAlone = PdfPage(alone, 1);
    ASSERT_FALSE(shownAlone.isNull());
    EXPECT_EQ(PdfPage(all, 3), shownAlone) << "page 2 among all as it prints alone";
    EXPECT_EQ(View()->m_nPage, 1) << "the page shown stays";

    m_real.printRange = CPrintInfo::kPageRange;
    m_real.printPages = {3, 2, 7};
    EXPECT_EQ(PageWords(PrintInto("range.pdf")), "second\nthird\n")
        << "in the book's order, within the book";
    EXPECT_TRUE(m_real.messages.empty()) << m_real.messages.front().text.str();
}

// The real print dialog chooses the page shown at first and offers the book's pages.
TEST_F(PrintTest, PrintDialogOffersThePageShownFirstAndTheBooksPages) {
    Open(CountedBook(m_folder));
    m_real.printAnswer = platform::ModalResponder::kRunRealDialog;
    ModalsInTurn look({[](QDialog& window) {
        auto* dialog = qobject_cast<QPrintDialog*>(&window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintCurrentPage));
        EXPECT_EQ(dialog->minPage(), 1);
        EXPECT_EQ(dialog->maxPage(), 3);
        // Under the dialog's Options: the page shown is chosen.
        QStringList checked;
        for (QRadioButton* button : dialog->findChildren<QRadioButton*>()) {
            if (button->isChecked())
                checked << button->text();
            if (button->text() == "Selection") {
                EXPECT_TRUE(button->isHidden()) << "no selection to print";
            }
        }
        EXPECT_TRUE(checked.contains("Current Page")) << checked.join(", ").toStdString();
        EXPECT_FALSE(checked.contains("Print all"));
        QTest::keyClick(&window, Qt::Key_Escape);
    }});
    Command(ID_FILE_PRINT);
}

// Print Setup's Booklet: landscape sheets, two pages a side in the order for folding.
TEST_F(PrintTest, PrintSetupsBookletPrintsFoldedSides) {
    Open(CountedBook(m_folder));
    ModalsInTurn choose({[](QDialog& setUp) {
        QCheckBox* booklet = setUp.findChild<QCheckBox*>();
        ASSERT_NE(booklet, nullptr);
        EXPECT_EQ(booklet->text(), "&Booklet");
        booklet->click();
        for (QRadioButton* button : setUp.findChildren<QRadioButton*>()) {
            EXPECT_EQ(button->isChecked(), button->text() == "L&andscape");
            EXPECT_FALSE(button->isEnabled()) << "a booklet's sheets are landscape";
        }
        setUp.accept();
    }});
    Command(ID_FILE_PRINT_SETUP);
    m_real.printRange = CPrintInfo::kAllPages;
    const auto booklet = PrintInto("booklet.pdf");
    platform::ChooseBooklet(false); // for the tests after this one
    // The title and three pages fill one sheet: (page 3 | title), then (page 1 | page 2).
    EXPECT_EQ(PageWords(booklet), "third Counted\nfirst second\n");
    const std::string info = RunShell("pdfinfo " + Quoted(booklet.string())).output;
    EXPECT_THAT(info, testing::ContainsRegex("Page size: +([0-9.]+) x ([0-9.]+)"));
    std::smatch size;
    ASSERT_TRUE(std::regex_search(info, size, std::regex("Page size: +([0-9.]+) x ([0-9.]+)")));
    EXPECT_GT(std::stod(size[1]), std::stod(size[2])) << "landscape";
}

// A print from the command line ends by itself: no window waits, what went wrong is on
// standard error, and the exit status says whether a page was printed.
struct CommandLinePrint {
    const char* name;
    std::vector<std::string> args; // BOOK and BAD stand for a good and a bad book
    bool seamPrints;               // the seam answers the job with a file, as a printer would
    const char* error;             // a line on standard error; none when empty
    int exitStatus;
};

void PrintTo(const CommandLinePrint& c, std::ostream* out) {
    *out << c.name;
}

const CommandLinePrint kCommandLinePrints[] = {
    {"Printed", {"/p", "BOOK"}, true, "", 0},
    {"NoPrinter", {"/p", "BOOK"}, false, "There is no printer to print on.", 1},
    {"UnknownPrinter",
     {"/pt", "BOOK", "NoSuchPrinter", "driver", "port"},
     false,
     "Can't print on the printer NoSuchPrinter",
     1},
    {"BadBook", {"/p", "BAD"}, true, "Can't open book", 1},
};

class CommandLinePrintTest : public ReaderTest,
                             public testing::WithParamInterface<CommandLinePrint> {
protected:
    // What the program does after InitInstance declined.
    int EndAsTheProgramDoes() {
        const int status = m_app->EndDeclinedRun();
        m_app.reset();
        return status;
    }
};

TEST_P(CommandLinePrintTest, EndsWithoutAskingAnyone) {
    const CommandLinePrint& c = GetParam();
    if (c.exitStatus == 1 && !c.seamPrints && c.args[0] == "/p" &&
        !QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: it would print";
    const std::filesystem::path pdf = m_folder / "printed.pdf";
    m_responder.printAnswer = c.seamPrints ? IDOK : platform::ModalResponder::kRunRealDialog;
    m_responder.printFile = CString(pdf.string());
    std::vector<std::string> args = c.args;
    for (std::string& arg : args)
        if (arg == "BOOK")
            arg = WriteBook("print.ubk", "Printed", 1);
        else if (arg == "BAD")
            std::ofstream(arg = (m_folder / "bad.ubk").string()) << "#title in lower case\n";

    testing::internal::CaptureStderr();
    EXPECT_FALSE(Start(args)) << "the program ends";
    const int status = EndAsTheProgramDoes();
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, c.exitStatus);
    if (*c.error)
        EXPECT_THAT(errors, testing::HasSubstr(std::string(c.error)));
    else
        EXPECT_THAT(errors, testing::Not(testing::ContainsRegex("Can't|There is no")));
    EXPECT_TRUE(m_responder.messages.empty())
        << "a message box: " << m_responder.messages[0].text.str();
    EXPECT_TRUE(m_responder.dialogs.empty()) << "the feedback box was asked for";
    EXPECT_EQ(std::filesystem::exists(pdf), c.exitStatus == 0);
    if (c.args[1] == "BOOK") {
        std::ifstream log(m_folder / "dededu.log");
        const std::string text{std::istreambuf_iterator<char>(log), {}};
        EXPECT_THAT(text, testing::ContainsRegex("print\\.ubk opened at .*\nBook opened for "))
            << "opening and closing logged without a comment:\n"
            << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Switches, CommandLinePrintTest, testing::ValuesIn(kCommandLinePrints),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
