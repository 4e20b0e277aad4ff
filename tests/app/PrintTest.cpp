// Printing, print preview and print set-up, with no printer installed as on these machines:
// the preview shows the page, each job prints on a printer of its own whatever came before,
// and a job that could not be printed says so once.
#include <QGraphicsView>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>

#include "platform/Print.h"
#include "support/FileSizeLimit.h"
#include "support/ModalDriver.h"
#include "support/ReaderFixture.h"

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
    int Printing(const CPrintInfo& info, CString& pdfFile) override {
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

TEST_F(ReaderTest, PrintSwitchWithoutAPrinterSaysSo) {
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: it would print";
    RealPrintWindows real;
    platform::ScopedModalResponder seam(&real);
    EXPECT_FALSE(Start({"/p", WriteBook("print.ubk", "Printed", 1)}));
    ASSERT_EQ(real.messages.size(), 1u);
    EXPECT_EQ(real.messages[0].text, "There is no printer to print on.");
}

} // namespace
