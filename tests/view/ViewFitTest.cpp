// View, Fit Pictures in the reader, and the budget that bounds the pictures its pages hold.
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <cstdlib>

#include "page/PageDrawing.h"
#include "page/PictureBudget.h"
#include "platform/Settings.h"
#include "res/ResourceIds.h"
#include "res/SettingsEntries.h"
#include "support/BmpFile.h"
#include "support/Pixels.h"
#include "support/ReaderFixture.h"
#include "view/ViewDraw.h"

namespace {

constexpr const char* kSection = settings::kFitPictures.section;
constexpr const char* kEntry = settings::kFitPictures.name;
constexpr QRgb kPictureColour = qRgb(30, 60, 200);

int StoredFitPictures() {
    return CSettings(kSettingsRegistryKey, kSettingsApplication)
        .GetProfileInt(kSection, kEntry, -1);
}

class FitTest : public ReaderTest {
protected:
    // The design's drawing, pictures at their own size, until the test turns Fit Pictures on.
    static void StoreFitPicturesOff() {
        CSettings(kSettingsRegistryKey, kSettingsApplication).WriteProfileInt(kSection, kEntry, 0);
    }

    void TearDown() override {
        ReaderTest::TearDown();
        ::unsetenv(kPictureMemoryVariable);
    }

    // A book of `pages` pages, each showing its own width x height picture.
    std::string WritePictureBook(int pages, int width, int height) {
        std::string text = "#TITLE Photos\n#AUTHOR Room Four\n#REVDATE 1/2/2003\n#PAGES " +
                           std::to_string(pages) + "\n";
        for (int page = 1; page <= pages; ++page) {
            const std::string name = "photo" + std::to_string(page) + ".bmp";
            std::ofstream(m_folder / name, std::ios::binary)
                << SolidBmp(width, height, 30, 60, 200);
            text += "#PAGE " + std::to_string(page) + "\n#IMAGE " + name + "\n#CAPTION The:photo\n";
        }
        std::ofstream(m_folder / "photos.ubk", std::ios::binary) << text;
        return (m_folder / "photos.ubk").string();
    }

    std::vector<bool> PagesHoldingPictures() const {
        std::vector<bool> holding;
        for (const CBookPage& page : View()->GetDocument()->m_Book.m_Pages)
            holding.push_back(DrawingOf(page).m_pBitmap != nullptr);
        return holding;
    }

    std::vector<QString> ViewMenuItems() const {
        auto* window = qobject_cast<QMainWindow*>(Frame()->Widget());
        std::vector<QString> items;
        for (QAction* menu : window->menuBar()->actions())
            if (menu->text() == "&View")
                for (QAction* item : menu->menu()->actions())
                    items.push_back(item->isSeparator() ? QString("-") : item->text());
        return items;
    }
};

TEST_F(FitTest, ViewMenuItemIsOnByDefaultAndRemembered) {
    ASSERT_TRUE(Start());
    const std::vector<QString> items = ViewMenuItems();
    ASSERT_GE(items.size(), 4u);
    EXPECT_EQ(std::vector<QString>(items.begin(), items.begin() + 4),
              (std::vector<QString>{"&Toolbar", "&Status Bar", "-", "&Fit Pictures"}));
    QAction* fit = Action(ID_VIEW_FIT_PICTURES);
    EXPECT_EQ(fit->statusTip(), "Show each picture scaled down to fit the window");
    EXPECT_EQ(fit->toolTip(), "Fit Pictures");
    EXPECT_TRUE(fit->isEnabled());
    EXPECT_TRUE(fit->isCheckable());
    EXPECT_TRUE(fit->isChecked());
    EXPECT_TRUE(View()->Layout().FitPictures());
    EXPECT_EQ(StoredFitPictures(), -1) << "nothing is stored until the reader chooses";

    fit->trigger();
    EXPECT_FALSE(fit->isChecked());
    EXPECT_FALSE(View()->Layout().FitPictures());
    EXPECT_EQ(StoredFitPictures(), 0);
    fit->trigger();
    EXPECT_TRUE(fit->isChecked());
    EXPECT_EQ(StoredFitPictures(), 1);

    fit->trigger();
    Close();
    ASSERT_TRUE(Start());
    EXPECT_FALSE(View()->Layout().FitPictures()) << "read again at start-up";
    EXPECT_FALSE(Action(ID_VIEW_FIT_PICTURES)->isChecked());
}

struct BudgetCase {
    const char* name;
    const char* mebibytes;
    std::vector<UINT> turns;
    std::vector<bool> holding;
};

void PrintTo(const BudgetCase& c, std::ostream* out) {
    *out << c.name;
}

// Each 400 x 400 picture holds 640,000 bytes on screen: a mebibyte holds one, but not the room
// to read another.
const BudgetCase kBudgetCases[] = {
    {"WithinTheBudgetEveryPageKeepsItsPicture",
     "10",
     {IDC_NEXT, IDC_NEXT, IDC_NEXT},
     {true, true, true}},
    {"PastItThePageShownLongestAgoLetsGo",
     "1",
     {IDC_NEXT, IDC_NEXT, IDC_NEXT},
     {false, false, true}},
    {"PageTurnedBackToReadsItsPictureAgain",
     "1",
     {IDC_NEXT, IDC_NEXT, IDC_PREV},
     {true, false, false}},
};

class BudgetInTheReader : public FitTest, public testing::WithParamInterface<BudgetCase> {};

TEST_P(BudgetInTheReader, PagesShownLongestAgoLetGoOfTheirPictures) {
    ::setenv(kPictureMemoryVariable, GetParam().mebibytes, 1);
    ASSERT_TRUE(Start({WritePictureBook(3, 400, 400)}));
    for (UINT turn : GetParam().turns)
        Command(turn);
    EXPECT_EQ(PagesHoldingPictures(), GetParam().holding);
    const CBookPage& shown = View()->GetDocument()->m_Book.m_Pages[size_t(View()->m_nPage)];
    ASSERT_NE(DrawingOf(shown).m_pBitmap, nullptr);
    EXPECT_TRUE(DrawingOf(shown).m_pBitmap->HasObject()) << "the page on screen shows its picture";
}

INSTANTIATE_TEST_SUITE_P(Budgets, BudgetInTheReader, testing::ValuesIn(kBudgetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the picture's colour is, give or take what the PDF's colour handling does to it.
QRect PictureBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (std::abs(qRed(pixel) - qRed(kPictureColour)) < 8 &&
                std::abs(qGreen(pixel) - qGreen(kPictureColour)) < 8 &&
                std::abs(qBlue(pixel) - qBlue(kPictureColour)) < 8)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// The printed page through pdftoppm, one pixel a view pixel (1/96 inch).
QImage PrintedPage(const std::filesystem::path& pdf) {
    const std::filesystem::path png = pdf.parent_path() / pdf.stem();
    const std::string command =
        "pdftoppm -r 96 -png -singlefile '" + pdf.string() + "' '" + png.string() + "'";
    if (std::system(command.c_str()) != 0)
        return QImage();
    return QImage(QString::fromStdString(png.string() + ".png"))
        .convertToFormat(QImage::Format_RGB32);
}

TEST_F(FitTest, PrintedPageFitsThePrintableAreaWithFitPictures) {
    // Wider than any paper's printable area at 96 pixels an inch, and taller than the window.
    StoreFitPicturesOff();
    ASSERT_TRUE(Start({WritePictureBook(1, 1600, 1500)}));
    Command(IDC_NEXT);
    m_responder.printAnswer = IDOK;
    m_responder.printFile = CString((m_folder / "plain.pdf").string());
    Command(ID_FILE_PRINT_PREVIEW);
    Command(ID_VIEW_FIT_PICTURES);
    m_responder.printFile = CString((m_folder / "fitted.pdf").string());
    Command(ID_FILE_PRINT_PREVIEW);

    const QImage plain = PrintedPage(m_folder / "plain.pdf");
    const QImage fitted = PrintedPage(m_folder / "fitted.pdf");
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(fitted.isNull());
    // Without Fit the picture runs off the page's sides, so no frame shows at its ends.
    const QRect cut = PictureBox(plain);
    EXPECT_EQ(cut.left(), 0);
    EXPECT_EQ(cut.right(), plain.width() - 1);
    // With it, the whole picture stands inside its frame. The PDF keeps pictures as JPEG, so
    // the frame is dark rather than black.
    const QRect whole = PictureBox(fitted);
    ASSERT_FALSE(whole.isEmpty());
    const int row = whole.center().y();
    const QRect ink = InkBox(fitted, QRect(0, row, fitted.width(), 1));
    EXPECT_GT(ink.left(), 0);
    EXPECT_LT(ink.right(), fitted.width() - 1);
    for (int x : {ink.left(), ink.right()})
        EXPECT_LT(qGray(fitted.pixel(x, row)), 100) << "the frame at " << x;
    // Fitted to the paper, not to the window: the printable width decides.
    CRect client;
    View()->GetClientRect(&client);
    EXPECT_GT(whole.height(), client.Height());
    // The caption follows the fitted picture.
    EXPECT_FALSE(InkBox(fitted, QRect(0, whole.bottom() + 2, fitted.width(), 60)).isEmpty());
}

// tovaleen-tool check, with no window, takes the first window's room for a picture from a
// line height it can't measure: it must be the one the view measures, giving the room the
// view fits a tall picture into.
TEST_F(FitTest, CheckTakesTheFirstWindowsRoomAsTheViewFitsIt) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(View()->Layout().Large().tmHeight, kFirstViewLargeLineHeight);
    const PageFit firstWindow{kFirstViewHeight - kPageButtonHeight};
    EXPECT_EQ(FitPicture({1, 100000}, kFirstViewWidth, firstWindow, View()->Layout().Large()).cy,
              kFirstViewPictureHeight);
}

// The pictures of a PDF as `pdfimages -list` gives them: width, height and horizontal ppi.
struct PdfImage {
    int width = 0, height = 0, ppi = 0;
};
std::vector<PdfImage> PdfImages(const std::filesystem::path& pdf) {
    std::vector<PdfImage> images;
    FILE* pipe = popen(("pdfimages -list '" + pdf.string() + "'").c_str(), "r");
    if (!pipe)
        return images;
    char line[512];
    for (int row = 0; std::fgets(line, sizeof line, pipe); ++row) {
        // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
        int page = 0, num = 0, width = 0, height = 0, comp = 0, bpc = 0, object = 0, id = 0;
        int ppi = 0;
        char type[32], colour[32], encoding[32], interpolate[32];
        if (row >= 2 && std::sscanf(line, "%d %d %31s %d %d %31s %d %d %31s %31s %d %d %d", &page,
                                    &num, type, &width, &height, colour, &comp, &bpc, encoding,
                                    interpolate, &object, &id, &ppi) == 13)
            images.push_back({width, height, ppi});
    }
    pclose(pipe);
    return images;
}

TEST_F(FitTest, PrintedPhotoCarriesItsPixelsNotTheScreens) {
    // A photo decoded reduced for the window: paper takes it whole.
    QImage photo(2560, 1600, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    ASSERT_TRUE(photo.save(QString::fromStdString((m_folder / "photo.jpg").string()), "JPG", 90));
    std::ofstream(m_folder / "photo.ubk", std::ios::binary)
        << "#TITLE Photo\n#AUTHOR A\n#REVDATE 1/2/2003\n#PAGES 1\n#PAGE 1\n#IMAGE photo.jpg\n"
           "#CAPTION A:photo\n";
    StoreFitPicturesOff();
    ASSERT_TRUE(Start({(m_folder / "photo.ubk").string()}));
    Command(ID_VIEW_FIT_PICTURES);
    Command(IDC_NEXT);
    const CBookPage& page = View()->GetDocument()->m_Book.m_Pages[0];
    ASSERT_NE(DrawingOf(page).m_pBitmap, nullptr);
    EXPECT_LT(DrawingOf(page).m_pBitmap->Image()->width(), 2560)
        << "the screen's picture is reduced";

    m_responder.printAnswer = IDOK;
    m_responder.printFile = CString((m_folder / "photo.pdf").string());
    Command(ID_FILE_PRINT);
    const std::vector<PdfImage> images = PdfImages(m_folder / "photo.pdf");
    ASSERT_EQ(images.size(), 1u) << "pdfimages (poppler-utils) lists the printed picture";
    // About 7.7 inches wide on A4 or Letter: the photo's own 2560 pixels make over 300 ppi.
    EXPECT_EQ(images[0].width, 2560);
    EXPECT_EQ(images[0].height, 1600);
    EXPECT_GE(images[0].ppi, 300);
    EXPECT_LT(DrawingOf(page).m_pBitmap->Image()->width(), 2560)
        << "printing keeps no whole picture";
}

// Keys come faster than big pictures are read: each page shows at once, its frame empty and
// its caption where its picture will leave it, and its picture comes without a key.
TEST_F(FitTest, BigPicturesComeAfterTheirPagesShowWithoutMovingThem) {
    ASSERT_TRUE(Start({WritePictureBook(3, 4100, 2050)}));
    if (!View()->Layout().FitPictures())
        Command(ID_VIEW_FIT_PICTURES);
    for (int key = 0; key < 3; ++key)
        QTest::keyClick(ViewWidget(), Qt::Key_Right);
    ASSERT_EQ(View()->m_nPage, 2) << "every key turned a page";
    const CBookPage& shown = View()->GetDocument()->m_Book.m_Pages[2];
    const auto grab = [&] {
        return ViewWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage waiting = grab();
    ASSERT_EQ(DrawingOf(shown).m_pBitmap, nullptr) << "the picture is still being read";

    ASSERT_TRUE(QTest::qWaitFor([&] { return DrawingOf(shown).m_pBitmap != nullptr; }, 30000));
    QImage whole = grab();
    const QRect picture = PictureBox(whole);
    ASSERT_FALSE(picture.isEmpty());
    EXPECT_EQ(CountPixels(waiting, picture, kPictureColour), 0);
    // The frame stands where the picture's is, and below it nothing changed.
    for (const QPoint corner :
         {picture.topLeft() - QPoint(1, 1), picture.bottomRight() + QPoint(1, 1)})
        EXPECT_EQ(waiting.pixel(corner), whole.pixel(corner)) << corner.x() << "," << corner.y();
    const QRect below(0, picture.bottom() + 2, whole.width(),
                      whole.height() - picture.bottom() - 2);
    EXPECT_EQ(waiting.copy(below), whole.copy(below));
    CRect client;
    View()->GetClientRect(&client);
    EXPECT_LE(DrawingOf(shown).PictureBytes(), std::size_t{4} * client.Width() * client.Height())
        << "the page keeps the fitted picture, not the one it was scaled from";
}

} // namespace
