#include <gtest/gtest.h>

#include <QImage>
#include <fstream>

#include "../imagekit/Fixtures.h"
#include "ShelfFixture.h"
#include "epub/EpubBooks.h"
#include "imagekit/ImageKit.h"
#include "shelf/CoverCache.h"
#include "shelf/CoverLoader.h"

namespace fs = std::filesystem;
using fixtures::Bytes;

namespace {

// A picture whose left half is red and right half blue.
Bytes HalvesJpeg(fixtures::JpegKind kind, int width, int height) {
    const int components = kind == fixtures::JpegKind::AdobeCmyk ? 4 : 3;
    std::vector<std::uint8_t> samples(size_t(width) * size_t(height) * size_t(components));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p =
                &samples[(size_t(y) * size_t(width) + size_t(x)) * size_t(components)];
            const bool left = x < width / 2;
            if (components == 3) {
                p[0] = left ? 255 : 0;
                p[2] = left ? 0 : 255;
            } else { // Adobe's inverted CMYK: 255 is no ink
                p[0] = left ? 255 : 0;
                p[1] = 0;
                p[2] = left ? 0 : 255;
                p[3] = 255;
            }
        }
    return fixtures::MakeJpeg(kind, width, height, samples, 90);
}

// The frame header's height and width, as a file that claims more than it holds.
void ClaimSize(Bytes& jpeg, int width, int height) {
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = std::uint8_t(height >> 8);
            jpeg[i + 6] = std::uint8_t(height);
            jpeg[i + 7] = std::uint8_t(width >> 8);
            jpeg[i + 8] = std::uint8_t(width);
            return;
        }
}

bool Reddish(std::uint32_t rgb) {
    return (rgb >> 16) > 200 && (rgb & 0xFF) < 60;
}
bool Bluish(std::uint32_t rgb) {
    return (rgb >> 16) < 60 && (rgb & 0xFF) > 200;
}

using CoverTest = ShelfHome;

// A cover fits the square and keeps the picture's shape and colours, whether libjpeg scales
// it while decoding or the kit reads it whole (CMYK); too large a picture gives no cover.
TEST_F(CoverTest, ReadCoverFitsTheSquareOrGivesNone) {
    struct Case {
        const char* name;
        fixtures::JpegKind kind;
        int width, height;
        int claimedWidth, claimedHeight; // 0: as made
        int coverWidth, coverHeight;     // 0: no cover
    };
    const Case cases[] = {
        {"scaled", fixtures::JpegKind::Colour, 1600, 1200, 0, 0, 180, 135},
        {"progressive", fixtures::JpegKind::ProgressiveColour, 900, 1800, 0, 0, 90, 180},
        {"small stays small", fixtures::JpegKind::Colour, 120, 60, 0, 0, 120, 60},
        {"cmyk", fixtures::JpegKind::AdobeCmyk, 400, 200, 0, 0, 180, 90},
        {"claims 67 million pixels", fixtures::JpegKind::Colour, 64, 64, 8193, 8193, 0, 0},
    };
    for (const Case& c : cases) {
        Bytes jpeg = HalvesJpeg(c.kind, c.width, c.height);
        if (c.claimedWidth)
            ClaimSize(jpeg, c.claimedWidth, c.claimedHeight);
        const fs::path file = m_home / "picture.jpg";
        fixtures::WriteFileBytes(file, jpeg);
        const auto cover = imagekit::ReadCover(CString(file.string()), IMAGETYPE_JPEG, 180);
        if (!c.coverWidth) {
            EXPECT_EQ(cover, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(cover, nullptr) << c.name;
        const QImage& pixels = *cover->Image();
        EXPECT_EQ(pixels.size(), QSize(c.coverWidth, c.coverHeight)) << c.name;
        EXPECT_TRUE(Reddish(fixtures::Colour(pixels, 2, c.coverHeight / 2))) << c.name;
        EXPECT_TRUE(Bluish(fixtures::Colour(pixels, c.coverWidth - 3, c.coverHeight / 2)))
            << c.name;
    }
}

TEST_F(CoverTest, CoversAreKeptInTheCacheUntilTheBookChanges) {
    const fs::path book = Book("Books/kite/kite.ubk", "Kite", "kite.jpg");
    fixtures::WriteFileBytes(book.parent_path() / "kite.jpg",
                             HalvesJpeg(fixtures::JpegKind::Colour, 400, 300));
    const shelf::Cover first = shelf::ReadCover(0, book);
    ASSERT_TRUE(first.loads);
    ASSERT_NE(first.picture, nullptr);
    EXPECT_TRUE(fs::is_regular_file(shelf::CoverCacheFile(book, ".png")));
    EXPECT_EQ(shelf::CoverCacheFile(book, ".png").parent_path(), m_home / "cache/tovaleen/covers");

    // The picture has gone, but the cover is the cache's.
    fs::remove(book.parent_path() / "kite.jpg");
    const shelf::Cover cached = shelf::ReadCover(0, book);
    ASSERT_NE(cached.picture, nullptr);
    EXPECT_EQ(cached.picture->Image()->size(), first.picture->Image()->size());

    // A changed book is read again: now without a picture, a plain cover, and that is kept too.
    std::ofstream(book, std::ios::app) << "\n";
    const shelf::Cover changed = shelf::ReadCover(0, book);
    EXPECT_TRUE(changed.loads);
    EXPECT_EQ(changed.picture, nullptr);
    EXPECT_TRUE(fs::is_regular_file(shelf::CoverCacheFile(book, ".plain")));
}

TEST_F(CoverTest, AnUnwritableCacheOrABrokenBookStillGivesAnAnswer) {
    const fs::path book = Book("Books/sun/sun.ubk", "Sun", "sun.jpg");
    fixtures::WriteFileBytes(book.parent_path() / "sun.jpg",
                             HalvesJpeg(fixtures::JpegKind::Colour, 200, 200));
    std::ofstream(m_home / "cache") << "a file where the cache folder would be";
    const shelf::Cover cover = shelf::ReadCover(3, book);
    EXPECT_EQ(cover.index, 3u);
    EXPECT_TRUE(cover.loads);
    EXPECT_NE(cover.picture, nullptr);

    // Its header is fine, its page block is not: the book doesn't load, and nothing is shown.
    const fs::path broken = m_home / "Books" / "broken.ubk";
    std::ofstream(broken) << "#TITLE Broken\n#AUTHOR A\n#REVDATE 1/1/2000\n#PAGES 2\n#PAGE 1\n";
    const shelf::Cover none = shelf::ReadCover(0, broken);
    EXPECT_FALSE(none.loads);
    EXPECT_EQ(none.picture, nullptr);
}

// A link in the cache, for one of its folders or under a cover's name, could put the covers
// anywhere or pass another picture off as a cover: the cache is skipped there, the cover is
// read from the book, and the link and what it points at stay as they were.
TEST_F(CoverTest, LinksInTheCacheAreNeverFollowed) {
    const fs::path book = Book("Books/kite/kite.ubk", "Kite", "kite.jpg");
    fixtures::WriteFileBytes(book.parent_path() / "kite.jpg",
                             HalvesJpeg(fixtures::JpegKind::Colour, 400, 300));
    const fs::path ours = m_home / "cache" / "tovaleen";
    const fs::path elsewhere = m_home / "elsewhere";
    const fs::path decoy = elsewhere / "decoy.png";
    enum class Link { OurFolder, CoversFolder, PictureCover, PlainMarker };
    for (const Link link :
         {Link::OurFolder, Link::CoversFolder, Link::PictureCover, Link::PlainMarker}) {
        SCOPED_TRACE("link " + std::to_string(int(link)));
        fs::remove_all(m_home / "cache");
        fs::remove_all(elsewhere);
        fs::create_directories(elsewhere);
        ASSERT_TRUE(QImage(7, 7, QImage::Format_RGB32).save(QString::fromStdString(decoy)));
        fs::path at;
        switch (link) {
        case Link::OurFolder:
            fs::create_directories(ours.parent_path());
            fs::create_directory_symlink(elsewhere, at = ours);
            break;
        case Link::CoversFolder:
            fs::create_directories(ours);
            fs::create_directory_symlink(elsewhere, at = ours / "covers");
            break;
        case Link::PictureCover:
        case Link::PlainMarker:
            fs::create_directories(ours / "covers");
            at = shelf::CoverCacheFile(book, link == Link::PictureCover ? ".png" : ".plain");
            ASSERT_FALSE(at.empty());
            fs::create_symlink(decoy, at);
            break;
        }
        const std::uintmax_t decoyBytes = fs::file_size(decoy);

        const shelf::Cover cover = shelf::ReadCover(0, book);
        EXPECT_TRUE(cover.loads);
        ASSERT_NE(cover.picture, nullptr);
        EXPECT_EQ(cover.picture->Image()->size(), QSize(180, 135));
        EXPECT_TRUE(fs::is_symlink(at));
        std::vector<fs::path> left;
        for (const auto& entry : fs::directory_iterator(elsewhere))
            left.push_back(entry.path());
        EXPECT_EQ(left, std::vector<fs::path>{decoy});
        EXPECT_EQ(fs::file_size(decoy), decoyBytes);
    }
}

// An EPUB's cover is its import's first page's picture, read from the archive in memory (a WebP
// or an SVG converted as the import converts it); a first page without a usable picture gives a
// plain cover, an EPUB whose pages can't be read none. Nothing is written beside the EPUBs.
TEST_F(CoverTest, AnEpubsCoverIsItsFirstPagesPictureReadFromTheArchive) {
    using namespace epubfixture;
    const auto onePage = [](const std::string& body, Entries extra) {
        SimpleBook book;
        book.bodies = {body, "<p>Later</p><img src=\"kite.jpg\"/>"};
        book.extra = std::move(extra);
        book.extra.push_back({"OEBPS/kite.jpg", SamplePicture("kite.jpg")});
        return Build(book);
    };
    const fs::path kiteFile = fs::path(TOVALEEN_SOURCE_DIR) / "books/sample/kite.jpg";
    const auto kite = imagekit::ReadCover(CString(kiteFile.string()), IMAGETYPE_JPEG, 180);
    ASSERT_NE(kite, nullptr);
    struct Case {
        const char* name;
        Entries entries;
        bool loads;
        QSize cover; // empty: a plain cover
        QRgb topLeft;
    };
    const Case cases[] = {
        {"jpeg", Epub2Book(), true, kite->Image()->size(), kite->Image()->pixel(0, 0)},
        {"webp", onePage("<img src=\"moon.webp\"/>", {{"OEBPS/moon.webp", GreenWebP()}}), true,
         QSize(30, 20), qRgb(0, 200, 0)},
        {"svg", onePage("<img src=\"star.svg\"/>", {{"OEBPS/star.svg", StarSvg()}}), true,
         QSize(40, 20), qRgb(255, 0, 0)},
        {"first page without a picture", onePage("<p>Words only</p>", {}), true, {}, 0},
        {"picture not held", onePage("<img src=\"gone.png\"/>", {}), true, {}, 0},
        {"no picture",
         onePage("<img src=\"notes.png\"/>", {{"OEBPS/notes.png", "text"}}),
         true,
         {},
         0},
        {"refused page", WithPage(kRefusedPage), false, {}, 0},
        {"no container", {Mimetype()}, false, {}, 0},
    };
    const fs::path books = m_home / "Books";
    fs::create_directories(books);
    size_t index = 0;
    for (const Case& c : cases) {
        const fs::path epub = books / (std::string(c.name) + ".epub");
        WriteZip(epub, c.entries);
        const shelf::Cover cover = shelf::ReadCover(index++, epub);
        EXPECT_EQ(cover.loads, c.loads) << c.name;
        if (c.cover.isEmpty()) {
            EXPECT_EQ(cover.picture, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(cover.picture, nullptr) << c.name;
        EXPECT_EQ(cover.picture->Image()->size(), c.cover) << c.name;
        EXPECT_EQ(cover.picture->Image()->pixel(0, 0), c.topLeft) << c.name;
        // Kept in the cache as any book's cover.
        EXPECT_TRUE(fs::is_regular_file(shelf::CoverCacheFile(epub, ".png"))) << c.name;
    }
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(books)) {
        EXPECT_EQ(entry.path().extension(), ".epub") << entry.path();
        ++files;
    }
    EXPECT_EQ(files, std::size(cases));
}

} // namespace
