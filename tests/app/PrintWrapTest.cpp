// A long caption printed: it wraps on paper as in the window, every word inside the page.
#include <QImage>
#include <cstdlib>
#include <fstream>

#include "res/ResourceIds.h"
#include "support/Pixels.h"
#include "support/ReaderFixture.h"

namespace {

const char* const kLongCaption =
    "Once:upon:a:time:a:small:red:kite:flew:over:the:green:hills:and:the:wide:blue:sea,:"
    "past:the:lighthouse,:the:boats:and:the:sleepy:town,:until:the:wind:grew:tired:and:set:"
    "it:down:softly:in:a:garden:again.";

// The rows of `image` that hold ink, in runs.
int InkLines(const QImage& image) {
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        const bool ink = !InkBox(image, QRect(0, y, image.width(), 1)).isNull();
        lines += ink && !inLine;
        inLine = ink;
    }
    return lines;
}

class PrintWrapTest : public ReaderTest {
protected:
    // Prints page 1 into a PDF and gives it back at 96 pixels per inch, as the view drew it.
    QImage PrintedPage() {
        const std::filesystem::path pdf = m_folder / "page.pdf";
        m_responder.printAnswer = IDOK;
        m_responder.printFile = CString(pdf.string());
        Command(ID_FILE_PRINT);
        const std::string png = (m_folder / "page").string();
        const std::string command =
            "pdftoppm -r 96 -png -singlefile '" + pdf.string() + "' '" + png + "' 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return QImage(QString::fromStdString(png + ".png")).convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(PrintWrapTest, LongCaptionWrapsInsideThePrintedPage) {
    const auto book = m_folder / "long.ubk";
    std::ofstream(book, std::ios::binary)
        << "#TITLE Long\n#AUTHOR Test\n#REVDATE 1/2/2003\n#PAGES 1\n#PAGE 1\n#IMAGE none.png\n"
           "#CAPTION "
        << kLongCaption << "\n";
    ASSERT_TRUE(Start());
    Open(book.string());
    Command(IDC_NEXT);
    const QImage page = PrintedPage();
    ASSERT_FALSE(page.isNull());
    const QRect ink = InkBox(page);
    ASSERT_FALSE(ink.isNull());
    // The words stand inside the printed width, on lines enough for them all.
    EXPECT_GT(ink.left(), 0);
    EXPECT_LT(ink.right(), page.width() - 1);
    EXPECT_GE(InkLines(page), 3);

    // Larger text on paper too: more lines.
    const int lines = InkLines(page);
    Command(ID_VIEW_LARGER_TEXT);
    Command(ID_VIEW_LARGER_TEXT);
    EXPECT_GT(InkLines(PrintedPage()), lines);
}

} // namespace
