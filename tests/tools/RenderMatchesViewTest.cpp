// tovaleen-tool render against the real reading view: the same client size gives the same
// pixels, for "No book loaded", the title page and a page with its highlight moved.
#include <QImage>
#include <QPixmap>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/Settings.h"
#include "res/SettingsEntries.h"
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

} // namespace
