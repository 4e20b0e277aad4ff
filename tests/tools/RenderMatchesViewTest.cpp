// tovaleen-tool render against the real reading view: the same client size gives the same
// pixels, for "No book loaded", the title page and a page with its highlight moved.
#include <QImage>
#include <QPixmap>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/Settings.h"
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
    // A picture larger than the window both ways; Fit Pictures is on from an earlier run.
    std::ofstream(m_folder / "wide.bmp", std::ios::binary) << SolidBmp(1500, 1000, 30, 60, 200);
    const auto book = m_folder / "wide.ubk";
    std::ofstream(book, std::ios::binary)
        << "#TITLE Wide\n#AUTHOR Room Four\n#REVDATE 14/11/2001\n#PAGES 1\n"
           "#PAGE 1\n#IMAGE wide.bmp\n#CAPTION The:whole:picture\n";
    CSettings(kSettingsRegistryKey, kSettingsApplication)
        .WriteProfileInt("Settings", "Fit Pictures", 1);
    ASSERT_TRUE(Start({book.string()}));
    Command(IDC_NEXT);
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

} // namespace
