// tovaleen-tool render against the real reading view: the same client size gives the same
// pixels, for "No book loaded", the title page and a page with its highlight moved.
#include <QImage>
#include <QPixmap>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/Settings.h"
#include "res/SettingsEntries.h"
#include "scan/Scanner.h"
#include "support/BmpFile.h"
#include "support/Pixels.h"
#include "support/ReaderFixture.h"
#include "support/RunTool.h"

namespace {

class RenderMatchesView : public ReaderTest {
protected:
    std::string WritePictureBook() {
        std::ofstream(m_folder / "sky.bmp", std::ios::binary) << SolidBmp(200, 100, 30, 60, 200);
        const auto path = m_folder / "sky.ubk";
        std::ofstream(path, std::ios::binary)
            << "#TITLE The Sky Book\n#AUTHOR Room Four\n#REVDATE 14/11/2001\n#PAGES 2\n"
               "#PAGE 1\n#IMAGE sky.bmp\n#CAPTION Up:it:goes\n"
               "#PAGE 2\n#IMAGE sky.bmp\n#CAPTION Down:it:comes\n";
        return path.string();
    }

    // The view as the window shows it, without its two buttons: they are child windows drawn
    // over the view, and the tool draws the view alone, so they are hidden for the grab.
    QImage GrabView() {
        View()->m_pNextButton->ShowWindow(SW_HIDE);
        View()->m_pPrevButton->ShowWindow(SW_HIDE);
        QImage image = ViewWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        View()->m_pNextButton->ShowWindow(SW_SHOWNORMAL);
        View()->m_pPrevButton->ShowWindow(SW_SHOWNORMAL);
        return image;
    }

    // The tool's picture at the view's client size; `status` is its exit status.
    QImage Render(const std::string& book, const std::string& options, int status) {
        CRect client;
        View()->GetClientRect(&client);
        const std::string out = (m_folder / "render.png").string();
        const std::string size = std::to_string(client.right) + "x" + std::to_string(client.bottom);
        EXPECT_EQ(RunTool("render " + Quoted(book) + " " + options + " --size " + size + " -o " +
                          Quoted(out))
                      .status,
                  status);
        return QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB32);
    }

    // Starts the reader, with Fit Pictures on from an earlier run, on the one page of a book
    // NAME.ubk whose picture NAME.bmp holds `bmp`; returns the book's path.
    std::filesystem::path StartOnFittedPicture(const std::string& name, const std::string& bmp) {
        std::ofstream(m_folder / (name + ".bmp"), std::ios::binary) << bmp;
        const auto book = m_folder / (name + ".ubk");
        std::ofstream(book, std::ios::binary)
            << "#TITLE " << name << "\n#AUTHOR Room Four\n#REVDATE 14/11/2001\n#PAGES 1\n"
            << "#PAGE 1\n#IMAGE " << name << ".bmp\n#CAPTION The:whole:picture\n";
        CSettings(kSettingsRegistryKey, kSettingsApplication)
            .WriteProfileInt(settings::kFitPictures.section, settings::kFitPictures.name, 1);
        EXPECT_TRUE(Start({book.string()}));
        Command(IDC_NEXT);
        return book;
    }

    static void ExpectSamePixels(const QImage& view, const QImage& tool) {
        ASSERT_EQ(view.size(), tool.size());
        int differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < view.height(); ++y)
            for (int x = 0; x < view.width(); ++x)
                if (view.pixel(x, y) != tool.pixel(x, y) && differing++ == 0)
                    first = QPoint(x, y);
        EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
    }
};

TEST_F(RenderMatchesView, NoBookLoaded) {
    ASSERT_TRUE(Start());
    const QImage view = GrabView();
    ExpectSamePixels(view, Render((m_folder / "none.ubk").string(), "--page 0", 1));
    EXPECT_FALSE(InkBox(view).isEmpty());
}

TEST_F(RenderMatchesView, TitlePage) {
    const std::string book = WritePictureBook();
    ASSERT_TRUE(Start({book}));
    const QImage view = GrabView();
    ExpectSamePixels(view, Render(book, "--page 0", 0));
    EXPECT_FALSE(InkBox(view).isEmpty());
}

TEST_F(RenderMatchesView, PageWithItsHighlightMoved) {
    const std::string book = WritePictureBook();
    ASSERT_TRUE(Start({book}));
    Command(IDC_NEXT);
    Command(IDC_NEXT);
    View()->SendMessage(WM_KEYDOWN, VK_SPACE);
    View()->SendMessage(WM_KEYDOWN, VK_SPACE);
    ASSERT_EQ(View()->m_nPage, 1);
    ASSERT_EQ(Highlight(), 1);
    const QImage view = GrabView();
    ExpectSamePixels(view, Render(book, "--page 2 --highlight 1", 0));
    // The grab shows the page: the picture's blue inside its frame.
    CRect client;
    View()->GetClientRect(&client);
    EXPECT_EQ(view.pixel(client.right / 2, 50), qRgb(30, 60, 200));
}

TEST_F(RenderMatchesView, FittedPageRefitsWhenTheWindowChangesSize) {
    // A picture larger than the window both ways.
    const auto book = StartOnFittedPicture("wide", SolidBmp(1500, 1000, 30, 60, 200));
    for (QSize size : {QSize(800, 600), QSize(500, 700), QSize(900, 400)}) {
        Frame()->Widget()->resize(size);
        QCoreApplication::processEvents();
        CRect client;
        View()->GetClientRect(&client);
        const QImage view = GrabView();
        ExpectSamePixels(view, Render(book.string(), "--page 1 --fit", 0));
        // The whole picture with its frame, and the caption, stand above the buttons' row.
        const QRect ink = InkBox(view);
        EXPECT_GT(ink.left(), 0) << client.right << "x" << client.bottom;
        EXPECT_LT(ink.right(), client.right - 1);
        EXPECT_EQ(view.pixel(ink.left(), 5), qRgb(0, 0, 0));
        EXPECT_LE(ink.bottom(), client.bottom - 30);
    }
}

TEST_F(RenderMatchesView, FittedPortraitPhotoInAPageAreaOf1024By768) {
    // A phone's portrait photo, taller than wide: the height decides the fit, 768 - 30 for the
    // buttons - 26 above - 63 for the caption line = 649 rows, and 1622 x 649 / 2880 = 366 columns.
    const auto book = StartOnFittedPicture("tall", SolidBmp(1622, 2880, 200, 90, 40));
    // The frame's size that gives the view a client area of 1024 x 768.
    CRect client;
    View()->GetClientRect(&client);
    const QSize frame = Frame()->Widget()->size();
    Frame()->Widget()->resize(frame.width() + 1024 - client.right,
                              frame.height() + 768 - client.bottom);
    QCoreApplication::processEvents();
    View()->GetClientRect(&client);
    ASSERT_EQ(QSize(client.right, client.bottom), QSize(1024, 768));
    const QImage view = GrabView();
    ExpectSamePixels(view, Render(book.string(), "--page 1 --fit", 0));
    const QRect ink = InkBox(view);
    const QRect picture((1024 - 366) / 2, 5, 366, 649);
    EXPECT_EQ(ink.left(), picture.left());
    EXPECT_EQ(view.pixel(picture.right(), picture.bottom()), qRgb(0, 0, 0)) << "the frame's corner";
    EXPECT_EQ(view.pixel(picture.right() - 1, picture.bottom() - 1), qRgb(200, 90, 40));
    EXPECT_EQ(view.pixel(picture.right() + 1, picture.bottom() - 1), qRgb(255, 255, 255));
    EXPECT_EQ(view.pixel(picture.right() - 1, picture.bottom() + 1), qRgb(255, 255, 255));
}

// The scan mark as the view draws it with switch access on, and as render --switch-mark draws
// it: the same pixels, on each choice, round the buttons where they stand and round the caption.
TEST_F(RenderMatchesView, TheScanMarkOnEachChoice) {
    CSettings(kSettingsRegistryKey, kSettingsApplication)
        .WriteProfileInt(settings::kSwitchAccess.section, settings::kSwitchAccess.name, 2);
    const std::string book = WritePictureBook();
    ASSERT_TRUE(Start({book}));
    Command(IDC_NEXT);
    const QRgb mark = qRgb(scan::kMarkRed, scan::kMarkGreen, scan::kMarkBlue);
    const QRect next = View()->m_pNextButton->Widget()->geometry();
    const QRect prev = View()->m_pPrevButton->Widget()->geometry();
    struct Case {
        const char* option;
        scan::Choice choice;
    };
    for (const Case c : {Case{"next", scan::Choice::Next}, Case{"prev", scan::Choice::Prev},
                         Case{"read", scan::Choice::Read}}) {
        while (View()->Switches().Marked() != c.choice)
            View()->SendMessage(WM_KEYDOWN, VK_SPACE);
        const QImage view = GrabView();
        ExpectSamePixels(view, Render(book, std::string("--page 1 --switch-mark ") + c.option, 0));
        int marked = 0;
        QRect box;
        for (int y = 0; y < view.height(); ++y)
            for (int x = 0; x < view.width(); ++x)
                if (view.pixel(x, y) == mark && ++marked)
                    box = box.united(QRect(x, y, 1, 1));
        const QRect button = c.choice == scan::Choice::Next ? next : prev;
        if (c.choice == scan::Choice::Read) {
            // Round the caption, below the picture and above the buttons' marks.
            EXPECT_GT(box.top(), 100) << c.option;
            EXPECT_LT(box.bottom(), next.top() - scan::kMarkGap - scan::kMarkWidth) << c.option;
        } else {
            // Four pixels wide, two outside the button, all round it.
            const int outside = scan::kMarkGap + scan::kMarkWidth;
            EXPECT_EQ(box, button.adjusted(-outside, -outside, outside, outside)) << c.option;
            const int middle = button.center().y();
            for (int x = button.left() - outside; x < button.left() - scan::kMarkGap; ++x)
                EXPECT_EQ(view.pixel(x, middle), mark) << c.option << " " << x;
            EXPECT_EQ(view.pixel(button.left() - 1, middle), qRgb(255, 255, 255)) << c.option;
        }
        EXPECT_GT(marked, 0) << c.option;
    }
}

// In full screen the mark is as much wider as the page: 8 pixels at twice the design's size.
TEST_F(RenderMatchesView, TheScanMarkScalesWithTheFullScreenPage) {
    const std::string book = WritePictureBook();
    const std::string out = (m_folder / "full.png").string();
    ASSERT_EQ(RunTool("render " + Quoted(book) +
                      " --page 1 --full-screen 1600x1200 --switch-mark next -o " + Quoted(out))
                  .status,
              0);
    const QImage image = QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB32);
    const QRgb mark = qRgb(scan::kMarkRed, scan::kMarkGreen, scan::kMarkBlue);
    // The button, 100 x 60, stands 12 pixels in from the corner; the mark 4 outside it, 8 wide.
    const int y = 1200 - 12 - 30;
    int run = 0;
    for (int x = 1600 - 12 - 100 - 1; x >= 0 && image.pixel(x, y) != mark; --x)
        EXPECT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x;
    for (int x = 1600 - 12 - 100 - 5; x >= 0 && image.pixel(x, y) == mark; --x)
        ++run;
    EXPECT_EQ(run, 8);
}

} // namespace
