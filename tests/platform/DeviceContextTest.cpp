/*
 * Draws through CDC with fonts, brushes and bitmaps onto QImage objects and reads the pixels back,
 * so results can be checked without a visible window. A typical test fills an image with a known
 * colour, wraps it in a CDC, selects an object, draws, and then locates or counts pixels with
 * InkBox, WhiteBox and CountPixels. Selecting hands back the object that was selected before,
 * which several tests use to restore or check the context. The expected font numbers are those of
 * Liberation Sans, so that font must be installed.
 */
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "platform/Gdi.h"
#include "platform/Wnd.h"
#include "support/Pixels.h"

namespace {

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);
// Not a grey, so that no edge of antialiased black-on-white text can match it.
constexpr QRgb kGrey = qRgb(40, 160, 90);

// Selects a temporary font, reads its metrics and selects the former font again before returning,
// so the context isn't left with a font that is about to be destroyed.
TEXTMETRIC MetricsOf(CDC& dc, int tenths, const char* face) {
    CFont font;
    EXPECT_TRUE(font.CreatePointFont(tenths, face, &dc));
    CFont* previous = dc.SelectObject(&font);
    TEXTMETRIC tm{};
    EXPECT_TRUE(dc.GetTextMetrics(&tm));
    dc.SelectObject(previous);
    return tm;
}

// QImage stores its resolution in whole dots per metre, and an inch is 0.0254 metres. 96 dpi
// becomes 3780 dots per metre, which is 96.01 dpi and still rounds back to 96.
QImage ImageAtDpi(int width, int height, int dpi) {
    QImage image = FilledImage(width, height);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

} // namespace

TEST(CFont, ArialPointSizesGiveTheLiberationSansMetrics) {
    struct Case {
        int tenths, pixels, ascent, descent, height;
    };
    // In each row the height is ascent plus descent, for example 34 + 8 = 42 for 28 points.
    const Case cases[] = {
        {200, 27, 24, 6, 30},
        {280, 37, 34, 8, 42},
        {360, 48, 43, 10, 53},
        {420, 56, 51, 12, 63},
    };
    QImage image = FilledImage(10, 10);
    CDC dc(&image);
    // The pixel sizes in the table hold only at 96 dpi, so there is no point in going on with
    // another resolution.
    ASSERT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    for (const Case& c : cases) {
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(c.tenths, "Arial", &dc));
        EXPECT_EQ(font.Font()->pixelSize(), c.pixels) << c.tenths;
        EXPECT_EQ(QFontInfo(*font.Font()).family(), "Liberation Sans") << c.tenths;
        const TEXTMETRIC tm = MetricsOf(dc, c.tenths, "Arial");
        EXPECT_EQ(tm.tmAscent, c.ascent) << c.tenths;
        EXPECT_EQ(tm.tmDescent, c.descent) << c.tenths;
        EXPECT_EQ(tm.tmHeight, c.height) << c.tenths;
    }
}

TEST(CFont, PixelSizeFollowsTheDeviceResolutionRoundedAsWindowsDoes) {
    struct Case {
        int tenths, dpi, pixels;
    };
    // (tenths x dpi + 360) / 720
    const Case cases[] = {{200, 96, 27},  {240, 96, 32},  {200, 120, 33}, {90, 96, 12},
                          {100, 300, 42}, {420, 144, 84}, {1, 96, 1}};
    // The division drops the remainder: 10 points at 300 dpi give 30360 / 720, so 42. A tenth of a
    // point at 96 dpi would give 456 / 720, which is 0, but the size expected is at least one
    // pixel.
    for (const Case& c : cases) {
        QImage image = ImageAtDpi(4, 4, c.dpi);
        CDC dc(&image);
        ASSERT_EQ(dc.GetDeviceCaps(LOGPIXELSY), c.dpi);
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(c.tenths, "Arial", &dc));
        EXPECT_EQ(font.Font()->pixelSize(), c.pixels) << c.tenths << " at " << c.dpi;
    }
}

TEST(CFont, MissingHeavyFaceFallsBackToItsFamilyAtTheHeaviestWeight) {
    QImage image = FilledImage(4, 4);
    CDC dc(&image);
    CFont black, regular;
    ASSERT_TRUE(black.CreatePointFont(240, "Arial Black", &dc));
    ASSERT_TRUE(regular.CreatePointFont(240, "Arial", &dc));
    const QFontInfo info(*black.Font());
    EXPECT_EQ(info.family(), "Liberation Sans");
    // The substitute family need not have a weight as heavy as the one asked for, so anything from
    // bold upwards passes.
    EXPECT_GE(info.weight(), QFont::Bold);
    EXPECT_EQ(QFontInfo(*regular.Font()).weight(), QFont::Normal);

    CSize heavy, plain;
    dc.SelectObject(&black);
    heavy = dc.GetTextExtent("Picture Book");
    dc.SelectObject(&regular);
    plain = dc.GetTextExtent("Picture Book");
    // The wider extent shows that the heavy weight reaches text measurement and not just the
    // font's description.
    EXPECT_GT(heavy.cx, plain.cx);
}

TEST(CFont, MissingFaceDrawsEveryScriptAsItsSubstituteWould) {
    // Asked for by its own name, the stand-in must stay the first fallback in every script: the
    // dot between Devanagari and Arabic is its dot, not the Arabic font's.
    const char* const text = "\xE0\xA4\xAA\xE0\xA4\xA4\xE0\xA4\x82\xE0\xA4\x97 \xC2\xB7 "
                             "\xD8\xA7\xD9\x84\xD8\xB7\xD8\xA7\xD8\xA6\xD8\xB1\xD8\xA9";
    // Draws the text with the font as CreatePointFont sets it up, or with the families replaced by
    // the bare missing name, which Qt then resolves through its substitution table.
    const auto draw = [text](bool bySubstitution) {
        QImage image = FilledImage(300, 50);
        CDC dc(&image);
        CFont font;
        font.CreatePointFont(240, "Arial Black", &dc);
        if (bySubstitution) {
            QFont::insertSubstitution("Arial Black", "Liberation Sans");
            font.Font()->setFamilies({"Arial Black"});
        }
        dc.SelectObject(&font);
        dc.TextOut(0, 0, text);
        return image;
    };
    // This image must come first: insertSubstitution changes a table shared by the whole process,
    // so a later drawing could be affected by it. The ink check below matters too, because two
    // blank images would compare equal.
    const QImage direct = draw(false);
    EXPECT_FALSE(InkBox(direct).isNull());
    EXPECT_EQ(direct, draw(true));
}

TEST(CFont, CreateOnceAndDeleteToEmpty) {
    CFont font;
    EXPECT_FALSE(font.HasObject());
    EXPECT_FALSE(font.DeleteObject());
    EXPECT_FALSE(font.CreatePointFont(0, "Arial"));
    EXPECT_FALSE(font.CreatePointFont(200, nullptr));
    EXPECT_TRUE(font.CreatePointFont(200, "Arial"));
    // A font that already has an object refuses a second creation and keeps its first size, as the
    // 27 pixels below show; 28 points would give 37.
    EXPECT_FALSE(font.CreatePointFont(280, "Arial"));
    EXPECT_EQ(font.Font()->pixelSize(), 27); // the screen's 96 dpi without a DC
    EXPECT_TRUE(font.DeleteObject());
    EXPECT_FALSE(font.HasObject());
}

TEST(CDC, FreshContextDrawsBlackTextOnAnOpaqueWhiteCellAtThePoint) {
    QImage image = FilledImage(300, 100, kGrey);
    CDC dc(&image);
    CFont font;
    font.CreatePointFont(280, "Arial", &dc);
    CFont* previous = dc.SelectObject(&font);
    ASSERT_NE(previous, nullptr);
    const CSize extent = dc.GetTextExtent("Kite");
    EXPECT_EQ(extent.cy, 42);
    EXPECT_GT(extent.cx, 40);

    ASSERT_TRUE(dc.TextOut(20, 30, "Kite"));
    const QRect cell(20, 30, extent.cx, extent.cy);
    // Everything outside the cell is untouched; inside there is no grey left.
    EXPECT_EQ(InkBox(image, {}, kGrey), cell);
    // No grey left means that the background was filled across the whole cell, not only behind the
    // glyphs.
    EXPECT_EQ(CountPixels(image, cell, kGrey), 0);
    EXPECT_GT(CountPixels(image, cell, kBlack), 50);
    // The glyphs sit on the baseline at the cell's top plus the ascent.
    const QRect ink = InkBox(image, cell, kWhite);
    EXPECT_GE(ink.top(), 30);
    // The baseline is at 30 + 34 = 64. QRect's bottom is the last row inside, and the range from
    // 62 to 65 leaves room for how the glyph edges are rasterised.
    EXPECT_LE(ink.bottom(), 30 + 34 + 1);
    EXPECT_GE(ink.bottom(), 30 + 34 - 2);
    // Selecting the first font again must return this one, which shows that measuring and drawing
    // left it selected.
    EXPECT_EQ(dc.SelectObject(previous), &font);
}

TEST(CDC, TextIsTheLocalEightBitEncoding) {
    QImage image = FilledImage(10, 10);
    CDC dc(&image);
    CFont font;
    font.CreatePointFont(280, "Arial", &dc);
    dc.SelectObject(&font);
    // "é" in UTF-8 is one character, as wide as the precomposed letter, not two Latin-1 ones.
    const CSize utf8 = dc.GetTextExtent("\xC3\xA9");
    SIZE letter{};
    dc.GetTextExtentPoint32("e", 1, &letter);
    EXPECT_EQ(utf8.cx, letter.cx);
    EXPECT_EQ(dc.GetTextExtent("").cx, 0);
    // Empty text has no width but keeps the full line height.
    EXPECT_EQ(dc.GetTextExtent("").cy, 42);
}

TEST(CDC, ExtentIsTheSumOfWholePixelLettersWithoutKerningOrLigatures) {
    QImage image = FilledImage(10, 10);
    CDC dc(&image);
    CFont font;
    font.CreatePointFont(280, "Arial", &dc);
    dc.SelectObject(&font);
    // "AVAT" and "To" hold pairs that are usually kerned, and "office flies" holds sequences that
    // fonts often join into ligatures. Either would make the whole differ from the sum of its
    // letters.
    for (const char* text : {"AVAT", "To", "office flies"}) {
        int sum = 0;
        // Stepping by one byte is right here because these texts are plain ASCII.
        for (const char* letter = text; *letter; ++letter)
            sum += dc.GetTextExtent(CString(letter, 1)).cx;
        EXPECT_EQ(dc.GetTextExtent(text).cx, sum) << text;
    }
}

// A small image with "Arial" selected at a point size, for measuring.
struct ArialMeasure {
    explicit ArialMeasure(int tenths) {
        font.CreatePointFont(tenths, "Arial", &dc);
        dc.SelectObject(&font);
    }
    int Width(const QString& text) { return dc.GetTextExtent(text.toUtf8().constData()).cx; }
    // The sum of the text's letters measured one by one, each standing alone.
    int LettersAlone(const QString& text) {
        int sum = 0;
        // This steps through UTF-16 units, so it suits only letters that fit in one unit; a
        // surrogate pair would be measured as two halves.
        for (const QChar letter : text)
            sum += Width(letter);
        return sum;
    }
    // The order of these members matters: dc is built on image, so image has to be constructed
    // first and destroyed last.
    QImage image = FilledImage(10, 10);
    CDC dc{&image};
    CFont font;
};

// Greek and Cyrillic are drawn as Latin is: whole-pixel advances, nothing shaped or kerned.
TEST(CDC, GreekAndCyrillicExtentsAreSumsOfTheirLetters) {
    ArialMeasure arial(280);
    for (const char* text : {"ΑΥΑΤ", "Γιατί", "ТУТ Уау", "Ёлка"})
        EXPECT_EQ(arial.Width(text), arial.LettersAlone(text)) << text;
}

struct ShapedCase {
    const char* name;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show a parameter by its name
// instead of its raw bytes.
void PrintTo(const ShapedCase& c, std::ostream* out) {
    *out << c.name;
}

class ShapedTextTest : public testing::TestWithParam<ShapedCase> {};

// Text that is shaped is drawn in an opaque cell exactly as wide as its measured extent, from
// the point given rightwards whichever way it reads.
TEST_P(ShapedTextTest, IsDrawnInACellAsWideAsItsExtent) {
    // The grey surround makes the white cell visible, so its exact edges can be compared with the
    // measured extent.
    QImage image = FilledImage(400, 120, kGrey);
    CDC dc(&image);
    CFont font;
    font.CreatePointFont(280, "Arial", &dc);
    dc.SelectObject(&font);
    const CSize extent = dc.GetTextExtent(GetParam().text);
    ASSERT_GT(extent.cx, 20);
    ASSERT_TRUE(dc.TextOut(30, 40, GetParam().text));
    const QRect cell(30, 40, extent.cx, extent.cy);
    EXPECT_EQ(WhiteBox(image), cell);
    const QRect ink = InkBox(image, cell, kWhite);
    // Guards against a cell that is filled but has no text in it; the limits on the margins below
    // need real ink to mean anything.
    EXPECT_GT(CountPixels(image, cell, kBlack), 30);
    // The letters fill their cell: no more than a side bearing is left on either side.
    EXPECT_LE(ink.left() - cell.left(), 4);
    EXPECT_LE(cell.right() - ink.right(), 4);
}

// The last argument builds each test's name from the case's name, so these names must be unique
// and made of ASCII letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Scripts, ShapedTextTest,
                         testing::Values(ShapedCase{"Arabic", "الطائرة"},
                                         ShapedCase{"Hebrew", "העפיפון"},
                                         ShapedCase{"Hindi", "पतंग"}, ShapedCase{"Thai", "สีแดง"},
                                         ShapedCase{"Chinese", "风筝"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A text that mixes directions reads the way of its first strong character: a Hebrew title
// with an English word ends, at its left, with that word; an English one starts with it.
TEST(CDC, MixedTextRunsTheWayItsFirstStrongCharacterReads) {
    // Both orders put the English word at the left: the Hebrew title runs leftwards and ends with
    // it, the English title starts with it. One set of checks therefore serves both.
    for (const char* title : {"העפיפון kite", "kite העפיפון"}) {
        QImage image = FilledImage(500, 80);
        CDC dc(&image);
        CFont font;
        font.CreatePointFont(240, "Arial Black", &dc);
        dc.SelectObject(&font);
        const int latin = dc.GetTextExtent("kite").cx;
        ASSERT_TRUE(dc.TextOut(10, 10, title));
        // The English word's ink ends before the blank between the two words.
        const QRect english = InkBox(image, QRect(0, 0, 10 + latin, 80));
        // A strip four pixels wide, starting two pixels after the measured end of "kite", lies
        // within the blank. Ink there would mean that a Hebrew letter touches the word or that the
        // blank went elsewhere.
        const QRect gap = InkBox(image, QRect(10 + latin + 2, 0, 4, 80));
        // Up to six pixels may be missing because the advance width includes the side bearings,
        // which hold no ink.
        EXPECT_GE(english.width(), latin - 6) << title;
        EXPECT_TRUE(gap.isNull()) << title << ": the blank follows the English word";
    }
}

// Arabic letters join with their neighbours: the word is far narrower than its letters in
// their standing-alone forms.
TEST(CDC, ArabicLettersAreMeasuredJoined) {
    ArialMeasure arial(200);
    const QString word = QString::fromUtf8("الطائرة");
    // Compares in whole numbers: the joined word must be less than nine tenths as wide as its
    // separate letters.
    EXPECT_LT(arial.Width(word) * 10, arial.LettersAlone(word) * 9);
}

TEST(CDC, MemoryDCFillsFramesAndCopiesTheSelectedBitmap) {
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&memory, 6, 4));
    // A new bitmap starts out black, all 6 x 4 = 24 pixels of it.
    EXPECT_EQ(CountPixels(*bitmap.Image(), bitmap.Image()->rect(), kBlack), 24);
    CBitmap* previous = memory.SelectObject(&bitmap);
    ASSERT_NE(previous, nullptr);
    // A fresh memory context hands back a placeholder bitmap without pixels, which can be selected
    // again later to release the real one.
    EXPECT_FALSE(previous->HasObject());
    // A memory context has no size of its own; it reports that of the selected bitmap.
    EXPECT_EQ(memory.GetDeviceCaps(HORZRES), 6);
    EXPECT_EQ(memory.GetDeviceCaps(VERTRES), 4);

    CBrush white(RGB(255, 255, 255));
    memory.SelectObject(&white);
    EXPECT_TRUE(memory.PatBlt(0, 0, 6, 4, PATCOPY));
    CBrush red(RGB(255, 0, 0));
    const RECT all{0, 0, 6, 4};
    memory.FrameRect(&all, &red);
    // Framing the same rectangle again must change nothing. The ring is 24 pixels less the 4 x 2
    // inside, so 16 remain red.
    memory.FrameRect(&all, &red);

    QImage screen = FilledImage(10, 10, kGrey);
    CDC dc(&screen);
    ASSERT_TRUE(dc.BitBlt(2, 3, 6, 4, &memory, 0, 0, SRCCOPY));
    const QRgb red32 = qRgb(255, 0, 0);
    EXPECT_EQ(InkBox(screen, {}, kGrey), QRect(2, 3, 6, 4));
    EXPECT_EQ(CountPixels(screen, QRect(2, 3, 6, 4), red32), 16); // a one-pixel ring
    EXPECT_EQ(CountPixels(screen, QRect(3, 4, 4, 2), kWhite), 8);
    memory.SelectObject(previous);
    // The pixels belong to the bitmap and outlast its selection.
    EXPECT_EQ(bitmap.Image()->pixel(0, 0), red32);
}

TEST(CDC, FrameRectPaintsOnlyInsideTheRectangle) {
    struct Case {
        RECT rect;
        int framed;
    };
    // The first ring is 25 - 9 = 16 pixels. Empty or reversed rectangles give none. The last case
    // shows three pixels of the bottom row and three of the right column, which share a corner, so
    // 5.
    const Case cases[] = {
        {{0, 0, 5, 5}, 16},  {{1, 1, 4, 2}, 3}, {{2, 2, 3, 3}, 1},
        {{0, 0, 0, 5}, 0},   {{3, 3, 1, 1}, 0}, {{4, 0, 8, 2}, 2}, // clipped at the right
        {{-1, -1, 3, 3}, 5}, // clipped at the left and top: the bottom row and right column
    };
    for (const Case& c : cases) {
        QImage image = FilledImage(5, 5);
        CDC dc(&image);
        CBrush black(RGB(0, 0, 0));
        dc.FrameRect(&c.rect, &black);
        EXPECT_EQ(CountPixels(image, image.rect(), kBlack), c.framed)
            << c.rect.left << "," << c.rect.top;
        if (c.framed) {
            // A RECT's right and bottom lie just outside it, while a QRect built from two points
            // includes both, hence the subtraction of one.
            const QRect inside(QPoint(c.rect.left, c.rect.top),
                               QPoint(c.rect.right - 1, c.rect.bottom - 1));
            EXPECT_EQ(InkBox(image), inside & image.rect());
        }
    }
}

TEST(CDC, BitBltCopiesOnlyWhatLiesOnBothDevices) {
    // The source is all black and the targets are white, so the ink box of a target is exactly the
    // part that was copied.
    QImage source = FilledImage(4, 4, kBlack);
    CDC from(&source);
    struct Case {
        int x, y, width, height, xSource, ySource;
        QRect expected;
    };
    // Clipping on one side shifts or shortens the other. With the source starting at -1,-1, its
    // first row and column don't exist, so a 3 x 3 copy lands as 2 x 2 at 1,1.
    const Case cases[] = {
        {1, 1, 4, 4, 0, 0, QRect(1, 1, 4, 4)},
        {-2, -1, 4, 4, 0, 0, QRect(0, 0, 2, 3)},
        {0, 0, 10, 10, 2, 2, QRect(0, 0, 2, 2)}, // source runs out
        {0, 0, 3, 3, -1, -1, QRect(1, 1, 2, 2)}, // starts before the source
        {0, 0, 0, 4, 0, 0, QRect()},
        {0, 0, 3, 3, 5, 5, QRect()},
    };
    for (const Case& c : cases) {
        QImage target = FilledImage(8, 8);
        CDC to(&target);
        // A copy with nothing left after clipping still counts as a success; failure is reported
        // below for an unsupported operation or a null source.
        EXPECT_TRUE(to.BitBlt(c.x, c.y, c.width, c.height, &from, c.xSource, c.ySource, SRCCOPY));
        EXPECT_EQ(InkBox(target), c.expected) << c.x << "," << c.y << " from " << c.xSource;
    }
    QImage target = FilledImage(8, 8);
    CDC to(&target);
    EXPECT_FALSE(to.BitBlt(0, 0, 4, 4, &from, 0, 0, PATCOPY));
    EXPECT_FALSE(to.BitBlt(0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
    EXPECT_TRUE(InkBox(target).isNull());
}

TEST(CDC, BitmapWithoutPixelsDrawsNothingAnywhere) {
    CBitmap empty;
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    // Selecting a bitmap without pixels is accepted, but it leaves the context with no surface:
    // its size is zero and drawing reports failure.
    EXPECT_NE(memory.SelectObject(&empty), nullptr);
    EXPECT_EQ(memory.GetDeviceCaps(HORZRES), 0);
    BITMAP record{};
    EXPECT_EQ(empty.GetObject(sizeof record, &record), 0);

    CBrush black(RGB(0, 0, 0));
    const RECT rect{0, 0, 5, 5};
    memory.FrameRect(&rect, &black);
    memory.SelectObject(&black);
    EXPECT_FALSE(memory.PatBlt(0, 0, 5, 5, PATCOPY));
    EXPECT_FALSE(memory.TextOut(0, 0, "a"));
    RECT clip{};
    EXPECT_EQ(memory.GetClipBox(&clip), NULLREGION);

    QImage screen = FilledImage(8, 8);
    CDC dc(&screen);
    EXPECT_FALSE(dc.BitBlt(0, 0, 5, 5, &memory, 0, 0, SRCCOPY));
    // A memory context into which no bitmap was selected must behave as one with an empty bitmap
    // when it is used as a source.
    CDC unselected;
    unselected.CreateCompatibleDC(&dc);
    EXPECT_FALSE(dc.BitBlt(0, 0, 5, 5, &unselected, 0, 0, SRCCOPY));
    EXPECT_FALSE(memory.BitBlt(0, 0, 5, 5, &dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(InkBox(screen).isNull());
}

TEST(CDC, BitmapLeavesItsMemoryDCWhenItsPixelsGo) {
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    {
        // The inner scope destroys the bitmap while it is still selected in memory, which lives on
        // and is used after it.
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&memory, 4, 4);
        memory.SelectObject(&bitmap);
        CDC other;
        other.CreateCompatibleDC(nullptr);
        EXPECT_EQ(other.SelectObject(&bitmap), nullptr); // one DC at a time
        EXPECT_TRUE(bitmap.DeleteObject());
        EXPECT_EQ(memory.GetDeviceCaps(HORZRES), 0);
        // Deleting the pixels took the bitmap out of the context, so after they are created anew
        // it is selected again, and the context then reports the new size.
        bitmap.CreateCompatibleBitmap(&memory, 3, 3);
        memory.SelectObject(&bitmap);
        EXPECT_EQ(memory.GetDeviceCaps(HORZRES), 3);
    }
    // The bitmap is gone; the DC draws nothing rather than into freed pixels.
    EXPECT_FALSE(memory.PatBlt(0, 0, 3, 3, PATCOPY));
    EXPECT_EQ(memory.GetDeviceCaps(HORZRES), 0);
}

TEST(CDC, SelectObjectReturnsThePreviousObjectAndRejectsNull) {
    QImage image = FilledImage(4, 4);
    CDC dc(&image);
    CBrush red(RGB(255, 0, 0)), blue(RGB(0, 0, 255));
    CBrush* original = dc.SelectObject(&red);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(original->Color(), RGB(255, 255, 255)); // a fresh DC's brush is white
    EXPECT_EQ(dc.SelectObject(&blue), &red);
    EXPECT_EQ(dc.SelectObject(static_cast<CBrush*>(nullptr)), nullptr);
    // The fill comes out blue, which shows that the rejected null left the earlier brush selected.
    dc.PatBlt(0, 0, 4, 4, PATCOPY);
    EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 255));
    CBitmap bitmap;
    EXPECT_EQ(dc.SelectObject(&bitmap), nullptr); // bitmaps go into memory DCs only
}

TEST(CDC, ScaledDeviceCountsInUnits) {
    // A 192-dpi device at scale 2: one unit is two device pixels, a 96-dpi unit.
    QImage image = ImageAtDpi(200, 100, 192);
    // Scale divides what the device reports: 200 x 100 pixels become 100 x 50 units, and 192 dpi
    // becomes 96. Drawing multiplies, so the rectangle at 10,5 of size 3 x 2 covers 6 x 4 pixels
    // from 20,10.
    CDC dc(&image, nullptr, 2.0);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 100);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 50);
    RECT clip{};
    EXPECT_EQ(dc.GetClipBox(&clip), SIMPLEREGION);
    EXPECT_EQ(CRect(clip), CRect(0, 0, 100, 50));
    CBrush black(RGB(0, 0, 0));
    dc.SelectObject(&black);
    dc.PatBlt(10, 5, 3, 2, PATCOPY);
    EXPECT_EQ(InkBox(image), QRect(20, 10, 6, 4));
}

TEST(CDC, FrameRectFollowsTheDevicesScaleAndClip) {
    CBrush black(RGB(0, 0, 0));
    // At scale 2 this covers pixels 2 to 7 each way, with a border two pixels thick. In the
    // clipped image the right column, x = 3, is cut off, which leaves two pixels at the top, two
    // at the bottom and one at the left.
    const RECT rect{1, 1, 4, 4};
    QImage scaled = ImageAtDpi(10, 10, 192);
    CDC twice(&scaled, nullptr, 2.0);
    twice.FrameRect(&rect, &black);
    EXPECT_EQ(InkBox(scaled), QRect(2, 2, 6, 6));
    EXPECT_EQ(CountPixels(scaled, scaled.rect(), kBlack), 6 * 6 - 2 * 2); // two pixels wide

    QImage clipped = FilledImage(10, 10);
    CDC dc(&clipped);
    dc.Painter()->setClipRect(QRect(0, 0, 3, 10));
    dc.FrameRect(&rect, &black);
    EXPECT_EQ(InkBox(clipped), QRect(1, 1, 2, 3));
    EXPECT_EQ(CountPixels(clipped, clipped.rect(), kBlack), 2 + 2 + 1); // no right column
}

TEST(CDC, ExtentsAreMeasuredForEachResolution) {
    // The default font has a point size, so its pixels follow the device's resolution.
    QImage screen = ImageAtDpi(4, 4, 96), print = ImageAtDpi(4, 4, 192);
    CDC onScreen(&screen), onPrint(&print);
    const CSize small = onScreen.GetTextExtent("No book loaded");
    const CSize large = onPrint.GetTextExtent("No book loaded");
    // Twice the resolution should give about twice the size; asking for more than one and a half
    // times allows for rounding to whole pixels.
    EXPECT_GT(large.cx, small.cx * 3 / 2);
    EXPECT_GT(large.cy, small.cy * 3 / 2);
    // Measured again after the other device, so an extent remembered from the higher resolution
    // would show up here.
    EXPECT_EQ(onScreen.GetTextExtent("No book loaded"), small);
}

TEST(CDC, ClipBoxIsTheDeviceOrThePaintersClip) {
    QImage image = FilledImage(64, 48);
    CDC dc(&image);
    RECT clip{};
    EXPECT_EQ(dc.GetClipBox(&clip), SIMPLEREGION);
    EXPECT_EQ(CRect(clip), CRect(0, 0, 64, 48));
    // QRect takes a width and a height, CRect takes edges: 10 + 100 would reach 110, but the
    // device ends at 64, so the right edge expected is 64.
    dc.Painter()->setClipRect(QRect(10, 20, 100, 5));
    EXPECT_EQ(dc.GetClipBox(&clip), SIMPLEREGION);
    EXPECT_EQ(CRect(clip), CRect(10, 20, 64, 25));
}

TEST(CDC, OnlyAWindowDCKnowsItsWindow) {
    CWnd window;
    QImage shown = FilledImage(4, 4), image = FilledImage(4, 4);
    CDC windowDC(&shown, &window);
    CDC imageDC(&image);
    CDC memory;
    // Being compatible with a window's context doesn't pass on the window: the memory context must
    // report none.
    memory.CreateCompatibleDC(&windowDC);
    EXPECT_EQ(WindowFromDC(&windowDC), &window);
    EXPECT_EQ(WindowFromDC(&imageDC), nullptr);
    EXPECT_EQ(WindowFromDC(&memory), nullptr);
    EXPECT_EQ(WindowFromDC(nullptr), nullptr);
}
