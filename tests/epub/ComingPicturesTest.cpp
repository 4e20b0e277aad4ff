// A new EPUB of big pictures in the reader: its title page and its pages' captions show while
// its pictures are unpacked beside the window, each page's frame waiting at its picture's size
// until the picture comes; the import counts as done only once the last is in place.

#include <QImage>
#include <random>
#include <set>

#include "book/ChosenBook.h"
#include "book/ComingPictures.h"
#include "epub/EpubFixture.h"
#include "epub/Imported.h"
#include "narration/Narration.h"
#include "page/PageDrawing.h"
#include "support/BmpFile.h"
#include "support/ChildProcesses.h"
#include "support/Pixels.h"
#include "support/ReaderFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace epubfixture;

constexpr int kWidth = 1200;
constexpr int kHeight = 1000;

// Page N's picture: its own shade of blue, so that no two are the same picture.
QRgb PictureColour(int page) {
    return qRgb(30, 60, 200 - page);
}
std::string PagePicture(int page) {
    return SolidBmp(kWidth, kHeight, 30, 60, static_cast<std::uint8_t>(200 - page));
}

// A picture whose header reads well and whose pixels no deflating makes smaller.
std::string NoisyPicture() {
    std::string picture = PagePicture(0);
    std::mt19937 noise(7);
    for (size_t at = 54; at < picture.size(); ++at)
        picture[at] = static_cast<char>(noise() & 0xFF);
    return picture;
}

// An EPUB of `pictures`, one a page, each page's caption "Photo N of the trip."; together they
// unpack to more than the reader unpacks before it shows the book.
Entries TripBook(const std::vector<std::string>& pictures) {
    SimpleBook book;
    book.metadata = "<dc:identifier id=\"uid\">trip</dc:identifier><dc:title>The Trip</dc:title>"
                    "<dc:language>en</dc:language>";
    for (size_t n = 1; n <= pictures.size(); ++n) {
        const std::string name = "p" + std::to_string(n) + ".bmp";
        book.bodies.push_back("<p><img src=\"" + name + "\" alt=\"\"/></p><p>Photo " +
                              std::to_string(n) + " of the trip.</p>");
        book.extra.push_back({"OEBPS/" + name, pictures[n - 1]});
        book.extraManifest += Item("i" + std::to_string(n), name, "image/bmp");
    }
    return Build(book);
}

// `seconds` of silence, a WAV of 8 kHz.
std::string SilentWav(double seconds) {
    constexpr uint32_t kRate = 8000;
    const auto data = static_cast<uint32_t>(seconds * kRate) * 2;
    std::string wav;
    const auto put = [&wav](const char* text, uint32_t value, int bytes) {
        wav += text;
        for (int i = 0; i < bytes; ++i)
            wav.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    put("RIFF", 36 + data, 4);
    put("WAVEfmt ", 16, 4);
    put("", 1, 2); // PCM
    put("", 1, 2); // mono
    put("", kRate, 4);
    put("", kRate * 2, 4);
    put("", 2, 2);
    put("", 16, 2);
    put("data", data, 4);
    wav.append(data, '\0');
    return wav;
}

// The trip told aloud: each page's caption "Photo N" has an overlay timing its two words in
// one audio file.
Entries TalkingTrip(const std::vector<std::string>& pictures) {
    SimpleBook book;
    book.metadata = "<dc:identifier id=\"uid\">trip</dc:identifier><dc:title>The Trip</dc:title>"
                    "<dc:language>en</dc:language>";
    const auto clock = [](int tenths) {
        return "0:00:0" + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "00";
    };
    for (size_t n = 1; n <= pictures.size(); ++n) {
        const std::string page = "page" + std::to_string(n);
        const std::string name = "p" + std::to_string(n) + ".bmp";
        book.bodies.push_back("<p><img src=\"" + name + "\" alt=\"\"/></p><p><span id=\"a\">Photo" +
                              "</span> <span id=\"b\">" + std::to_string(n) + "</span></p>");
        book.extra.push_back({"OEBPS/" + name, pictures[n - 1]});
        book.extraManifest += Item("i" + std::to_string(n), name, "image/bmp") +
                              Item("o" + page, page + ".smil", "application/smil+xml");
        std::string pars;
        for (const auto& [id, from] : {std::pair{"a", 0}, std::pair{"b", 5}}) {
            const int begin = static_cast<int>(n - 1) * 10 + from;
            pars += "<par><text src=\"" + page + ".xhtml#" + id +
                    "\"/><audio src=\"trip.wav\" clipBegin=\"" + clock(begin) + "\" clipEnd=\"" +
                    clock(begin + 4) + "\"/></par>";
        }
        book.extra.push_back({"OEBPS/" + page + ".smil",
                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<smil "
                              "xmlns=\"http://www.w3.org/ns/SMIL\" version=\"3.0\"><body>" +
                                  pars + "</body></smil>\n"});
    }
    book.extraManifest += Item("audio", "trip.wav", "audio/wav");
    book.extra.push_back({"OEBPS/trip.wav", SilentWav(static_cast<double>(pictures.size()))});
    Entries entries = Build(book);
    for (Entry& entry : entries)
        if (entry.name == "OEBPS/content.opf")
            for (size_t n = 1; n <= pictures.size(); ++n) {
                const std::string page = "page" + std::to_string(n);
                const std::string item = "<item id=\"" + page + "\"";
                entry.bytes.replace(entry.bytes.find(item), item.size(),
                                    item + " media-overlay=\"o" + page + "\"");
            }
    return entries;
}

// Where page N's picture shows.
QRect PictureBox(const QImage& image, int page) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == PictureColour(page))
                box |= QRect(x, y, 1, 1);
    return box;
}

uint64_t Bytes(const std::vector<std::string>& pictures) {
    uint64_t bytes = 0;
    for (const std::string& picture : pictures)
        bytes += picture.size();
    return bytes;
}

class ComingPicturesTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        m_epub = m_folder / "trip.epub";
    }

    // Writes the EPUB of `pictures`, which the reader must unpack beside the window.
    void WriteTrip(const std::vector<std::string>& pictures) {
        ASSERT_GT(Bytes(pictures), kUnpackAtOnceBytes);
        m_pictures = pictures;
        WriteZip(m_epub, TripBook(pictures));
    }

    Book& OpenBook() const { return View()->GetDocument()->m_Book; }
    ComingPictures* Coming() const {
        return dynamic_cast<ComingPictures*>(OpenBook().m_pComing.get());
    }
    bool AllArrived() const { return !Coming() || Coming()->AllArrived(); }
    QImage Grab() const {
        return ViewWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    fs::path m_epub;
    std::vector<std::string> m_pictures;
};

TEST_F(ComingPicturesTest, TheBookShowsAtOnceAndEachPageTakesItsPictureAsItComes) {
    WriteTrip({PagePicture(1), PagePicture(2), PagePicture(3)});
    ASSERT_TRUE(Start());
    Open(m_epub.string());
    const Book& book = OpenBook();
    EXPECT_EQ(book.m_strTitle.str(), "The Trip");
    ASSERT_EQ(book.m_nPages, 3);
    EXPECT_EQ(View()->m_nPage, -1);
    // Nothing has been handed over yet: the window's thread has not looked at its messages.
    ASSERT_NE(Coming(), nullptr);
    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(book.m_pComing->Waiting(page), CSize(kWidth, kHeight)) << page;

    QTest::keyClick(ViewWidget(), Qt::Key_Right);
    ASSERT_EQ(View()->m_nPage, 0);
    ASSERT_TRUE(book.m_pComing->Waiting(0).has_value());
    const QImage waiting = Grab();
    EXPECT_EQ(DrawingOf(book.m_Pages[0]).m_pBitmap, nullptr) << "a picture not there is not read";
    EXPECT_EQ(book.m_Pages[0].m_caption.m_words.GetAt(0).str(), "Photo");

    ASSERT_TRUE(QTest::qWaitFor([&] { return AllArrived(); }, 30000));
    const QImage whole = Grab();
    const QRect picture = PictureBox(whole, 1);
    ASSERT_FALSE(picture.isEmpty());
    EXPECT_GT(CountPixels(whole, picture, PictureColour(1)), 0);
    EXPECT_EQ(CountPixels(waiting, picture, PictureColour(1)), 0);
    // The frame stood where the picture's is, and the caption below it does not move.
    for (const QPoint corner :
         {picture.topLeft() - QPoint(1, 1), picture.bottomRight() + QPoint(1, 1)})
        EXPECT_EQ(waiting.pixel(corner), whole.pixel(corner)) << corner.x() << "," << corner.y();
    const QRect below(0, picture.bottom() + 2, whole.width(),
                      whole.height() - picture.bottom() - 2);
    EXPECT_FALSE(InkBox(whole, below).isEmpty()) << "the caption";
    EXPECT_EQ(waiting.copy(below), whole.copy(below));

    // Every picture is whole under its name, and the import now counts as done: opened again,
    // the EPUB is not imported again.
    const fs::path folder = m_folder / "trip";
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(ReadFile(folder / ("p" + std::to_string(page) + ".bmp")), m_pictures[page - 1]);
    const auto written = fs::last_write_time(folder / "trip.ubk");
    Open(m_epub.string());
    EXPECT_EQ(Coming(), nullptr);
    EXPECT_EQ(fs::last_write_time(folder / "trip.ubk"), written);
}

// A talking EPUB opened in the reader gets its narration once its pictures are in place; a
// reader closed on the way leaves an import that, opened again, is done again without a
// narration's file left over.
TEST_F(ComingPicturesTest, ATalkingBookEndsWithItsNarrationBesideIt) {
    const std::vector<std::string> pictures{PagePicture(1), PagePicture(2), PagePicture(3)};
    ASSERT_GT(Bytes(pictures), kUnpackAtOnceBytes);
    WriteZip(m_epub, TalkingTrip(pictures));
    ASSERT_TRUE(Start());
    Open(m_epub.string());
    Close();

    const fs::path folder = m_folder / "trip";
    const fs::path record = folder / ".tovaleen-import";
    ASSERT_TRUE(Start());
    Open(m_epub.string());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::string lines = ReadFile(record);
            return lines.rfind("unfinished", 0) != 0 &&
                   lines.find("\ntrip.narration/page-3-1.flac\n") != std::string::npos;
        },
        30000));
    const fs::path book = folder / "trip.ubk";
    EXPECT_EQ(narration::NarratedPages(book), (std::vector<int>{1, 2, 3}));
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(narration::FolderOf(book)))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"page-1.txt", "page-1-1.flac", "page-2.txt",
                                            "page-2-1.flac", "page-3.txt", "page-3-1.flac"}));
    const narration::LoadedPage second = narration::LoadPage(book, 2, {"Photo", "2"});
    ASSERT_EQ(second.state, narration::PageState::Narrated) << second.reason;
    ASSERT_EQ(second.audio.words.size(), 2u);
    // Its words' clips stand half a second apart in the EPUB's audio.
    EXPECT_NEAR(second.audio.words[1].start - second.audio.words[0].start, 0.5, 0.05);
}

// The reader closed while the pictures come stops their unpacking at once. What stands under
// a picture's name then is the whole picture, and the import is not taken as done: opened
// again, the EPUB's book gets every picture whole.
TEST_F(ComingPicturesTest, AReaderClosedMidImportLeavesNothingHalfWritten) {
    std::vector<std::string> pictures;
    for (int page = 1; page <= 6; ++page)
        pictures.push_back(PagePicture(page));
    WriteTrip(pictures);
    ASSERT_TRUE(Start());
    Open(m_epub.string());
    Close();

    const fs::path folder = m_folder / "trip";
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".part"), std::string::npos) << name;
        if (name.size() == 6 && name.rfind("p", 0) == 0 && name.substr(2) == ".bmp") {
            EXPECT_EQ(ReadFile(entry.path()), pictures[static_cast<size_t>(name[1] - '1')]) << name;
        }
    }

    ASSERT_TRUE(Start());
    Open(m_epub.string());
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllArrived(); }, 30000));
    const Book& book = OpenBook();
    ASSERT_EQ(book.m_nPages, 6);
    for (int page = 0; page < 6; ++page) {
        const std::string name = book.m_Pages[static_cast<size_t>(page)].m_strImageFile.str();
        EXPECT_EQ(ReadFile(folder / name), pictures[static_cast<size_t>(page)]) << name;
    }
}

// Whether the SVG drawer runs as a child of this process.
bool DrawerRuns() {
    for (const std::string& name : ChildProcesses())
        if (name.rfind("tovaleen-draw", 0) == 0)
            return true;
    return false;
}

// The reader closed while an SVG of the book is drawn does not wait for the drawing: the
// drawer is ended at once, and the page is left waiting for its picture, not given up on it
// as a drawing that took too long would be.
TEST_F(ComingPicturesTest, AReaderClosedWhileAnSvgIsDrawnEndsTheDrawing) {
    SimpleBook book;
    book.bodies = {"<p><img src=\"slow.svg\" alt=\"\"/></p><p>Dots</p>"};
    book.extraManifest = Item("slow", "slow.svg", "image/svg+xml");
    book.extra.push_back({"OEBPS/slow.svg", SlowSvg("#c00")});
    WriteZip(m_epub, Build(book));
    ASSERT_TRUE(Start());
    Open(m_epub.string());
    ASSERT_NE(Coming(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor(DrawerRuns, 10000));
    Close();
    EXPECT_FALSE(DrawerRuns());

    const fs::path folder = m_folder / "trip";
    Book written;
    ASSERT_EQ(written.Load(CString((folder / "trip.ubk").string())), 1);
    const std::string name = written.m_Pages[0].m_strImageFile.str();
    EXPECT_NE(name, "") << "the page still waits for its picture";
    EXPECT_FALSE(fs::exists(folder / name));
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos);
}

// A picture whose header reads well but whose entry turns out broken as it is unpacked leaves
// its page without a picture, on screen and in the book written, as an import that found it
// at once would; the others come, and the import is done.
TEST_F(ComingPicturesTest, APictureBrokenLateLeavesItsPageWithoutIt) {
    const std::string noisy = NoisyPicture();
    WriteTrip({PagePicture(1), noisy, PagePicture(3)});
    // Its pixels are stored as they are: one of them changed breaks the entry's checksum.
    std::string zip = ReadFile(m_epub);
    const size_t at = zip.find(noisy.substr(noisy.size() - 64));
    ASSERT_NE(at, std::string::npos);
    zip[at + 10] = static_cast<char>(zip[at + 10] ^ 0x55);
    std::ofstream(m_epub, std::ios::binary | std::ios::trunc) << zip;

    ASSERT_TRUE(Start());
    Open(m_epub.string());
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllArrived(); }, 30000));
    Book& book = OpenBook();
    EXPECT_EQ(book.m_Pages[0].m_strImageFile.str(), "p1.bmp");
    EXPECT_EQ(book.m_Pages[1].m_strImageFile.str(), "");
    EXPECT_EQ(book.m_Pages[2].m_strImageFile.str(), "p3.bmp");
    QTest::keyClick(ViewWidget(), Qt::Key_Right);
    QTest::keyClick(ViewWidget(), Qt::Key_Right);
    ASSERT_EQ(View()->m_nPage, 1);
    const QImage shown = Grab();
    EXPECT_EQ(CountPixels(shown, QRect(0, kPictureTopRow, shown.width(), 1), qRgb(0, 0, 0)), 0)
        << "no frame: the page has no picture";

    const fs::path folder = m_folder / "trip";
    EXPECT_FALSE(fs::exists(folder / "p2.bmp"));
    Book written;
    ASSERT_EQ(written.Load(CString((folder / "trip.ubk").string())), 1);
    EXPECT_EQ(written.m_Pages[1].m_strImageFile.str(), "");
    EXPECT_EQ(written.m_Pages[2].m_strImageFile.str(), "p3.bmp");
    const auto stamp = fs::last_write_time(folder / "trip.ubk");
    Open(m_epub.string());
    EXPECT_EQ(fs::last_write_time(folder / "trip.ubk"), stamp) << "the import is done";
}

} // namespace
