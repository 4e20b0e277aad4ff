// Page drawing: a repaint of a page already shown, plain and with its picture fitted to the
// window, against the floor of one plain copy of a picture of that size onto the same device;
// fitting a large picture again after a size change; the first draw of a large JPEG page and
// its reading again after the picture budget released it; a large PNG photo read beside the
// window for a full screen of 1920 x 1080, against the floor of reading it whole.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <filesystem>
#include <random>
#include <string>

#include "imagekit/ImageKit.h"
#include "page/PageDrawing.h"
#include "page/PageFit.h"
#include "page/PageScale.h"
#include "page/PictureRead.h"
#include "platform/Gdi.h"
#include "view/ViewDraw.h"

namespace {

constexpr int kClientWidth = 800;
constexpr int kClientHeight = 600;
constexpr const char* kCaption = "The:red:kite:flies:so:high";
constexpr const char* kArabicCaption = "الطائرة:الورقية:الحمراء:تطير:عاليا";
constexpr const char* kHindiCaption = "लाल:पतंग:ऊँची:उड़ती:है";

QImage Picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(110, 180, 250));
    gradient.setColorAt(1, QColor(240, 200, 60));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(210, 40, 40));
    painter.drawEllipse(QRect(width / 4, height / 4, width / 2, height / 2));
    return image;
}

struct Client {
    Client()
        : image(kClientWidth, kClientHeight, QImage::Format_RGB32), dc(&image), small{}, large{} {
        image.fill(Qt::white);
        MeasureViewFonts(&dc, small, large);
    }
    QImage image;
    CDC dc;
    TEXTMETRIC small, large;
};

// A page that holds a picture of this size, as its first draw left it.
CBookPage PageHolding(int width, int height) {
    CBookPage page;
    DrawingOf(page).m_pBitmap = new CBitmap;
    DrawingOf(page).m_pBitmap->SetImage(Picture(width, height));
    page.m_caption.SetText(kCaption);
    return page;
}

// Repaints of a page that was drawn once already, with its picture fitted when `fit` is set.
void Repaints(benchmark::State& state, CBookPage& page, const PageFit* fit) {
    Client client;
    DrawPage(&client.dc, page, &client.small, &client.large, fit);
    for (auto _ : state) {
        DrawPage(&client.dc, page, &client.small, &client.large, fit);
        benchmark::ClobberMemory();
    }
}

void RepaintShownPage(benchmark::State& state, const char* caption) {
    CBookPage page = PageHolding(640, 480);
    page.m_caption.SetText(caption);
    Repaints(state, page, nullptr);
}
BENCHMARK_CAPTURE(RepaintShownPage, Latin, kCaption)->Unit(benchmark::kMicrosecond);
// Captions that are shaped: joining Arabic read right to left, and Devanagari.
BENCHMARK_CAPTURE(RepaintShownPage, Arabic, kArabicCaption)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RepaintShownPage, Hindi, kHindiCaption)->Unit(benchmark::kMicrosecond);

// A photo's page with Fit Pictures on: the picture scaled to the client once, then repainted
// from the scaled copy. The client fits it to 641 x 481, about the floor's 640 x 480.
void RepaintFittedPage(benchmark::State& state) {
    CBookPage page = PageHolding(4000, 3000);
    const PageFit fit{kClientHeight - kPageButtonHeight};
    Repaints(state, page, &fit);
}
BENCHMARK(RepaintFittedPage)->Unit(benchmark::kMicrosecond);

// A size change with Fit Pictures on: the photo is scaled again, each time to another size.
void RefitAfterASizeChange(benchmark::State& state) {
    Client client;
    CBookPage page = PageHolding(4000, 3000);
    int floor = kClientHeight - kPageButtonHeight;
    for (auto _ : state) {
        const PageFit fit{floor};
        DrawPage(&client.dc, page, &client.small, &client.large, &fit);
        floor = floor == kClientHeight - kPageButtonHeight ? floor - 1 : floor + 1;
    }
}
BENCHMARK(RefitAfterASizeChange)->Unit(benchmark::kMillisecond);

// The floor: the same picture copied once onto the same device, nothing else.
void PlainCopyOfThePicture(benchmark::State& state) {
    Client client;
    const QImage picture = Picture(640, 480);
    QPainter* painter = client.dc.Painter();
    for (auto _ : state) {
        painter->drawImage(QPoint(80, 5), picture);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PlainCopyOfThePicture)->Unit(benchmark::kMicrosecond);
// A 4000 x 3000 JPEG in the temporary folder, made once; empty, and the run skipped, when it
// cannot be written.
std::string LargeJpeg(benchmark::State& state) {
    const auto file = std::filesystem::temp_directory_path() / "tovaleen-bench-4000x3000.jpg";
    if (!std::filesystem::exists(file) &&
        !Picture(4000, 3000).save(QString::fromStdString(file.string()), "JPEG", 90)) {
        state.SkipWithError("cannot write the JPEG picture");
        return {};
    }
    return file.string();
}

void FirstDrawOfALargeJpegPage(benchmark::State& state) {
    const std::string file = LargeJpeg(state);
    if (file.empty())
        return;
    Client client;
    for (auto _ : state) {
        CBookPage page;
        page.m_strImageFile = CString(file);
        page.m_caption.SetText(kCaption);
        DrawPage(&client.dc, page, &client.small, &client.large);
        if (!DrawingOf(page).m_pBitmap->HasObject()) {
            state.SkipWithError("the JPEG picture was not read");
            return;
        }
    }
}
BENCHMARK(FirstDrawOfALargeJpegPage)->Unit(benchmark::kMillisecond);

// A page that the picture budget released, shown again: its picture is read once more.
void ReReadOfAReleasedJpegPage(benchmark::State& state) {
    const std::string file = LargeJpeg(state);
    if (file.empty())
        return;
    Client client;
    CBookPage page;
    page.m_strImageFile = CString(file);
    page.m_caption.SetText(kCaption);
    DrawPage(&client.dc, page, &client.small, &client.large);
    for (auto _ : state) {
        DrawingOf(page).ReleasePicture();
        DrawPage(&client.dc, page, &client.small, &client.large);
    }
    if (!DrawingOf(page).m_pBitmap || !DrawingOf(page).m_pBitmap->HasObject())
        state.SkipWithError("the JPEG picture was not read");
}
BENCHMARK(ReReadOfAReleasedJpegPage)->Unit(benchmark::kMillisecond);

// A 4000 x 3000 PNG photo in the temporary folder, made once: the picture with noise on it, so
// that it packs as badly as a camera's does; empty, and the run skipped, when it can't be made.
std::string LargePng(benchmark::State& state) {
    const auto file = std::filesystem::temp_directory_path() / "tovaleen-bench-4000x3000.png";
    if (!std::filesystem::exists(file)) {
        QImage photo = Picture(4000, 3000);
        std::minstd_rand noise(4000);
        for (int y = 0; y < photo.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x)
                row[x] ^= noise() & 0x1f1f1f;
        }
        if (!photo.save(QString::fromStdString(file.string()), "PNG")) {
            state.SkipWithError("cannot write the PNG picture");
            return {};
        }
    }
    return file.string();
}

// The room of a fitted page in full screen at 1920 x 1080.
PictureRoom FullScreenRoom() {
    static const Client client;
    const double scale = FullScreenFactor(1920, 1080);
    return PictureRoom{kDesignWidth, PageFit{kDesignHeight - 100}, client.large, scale};
}

// The floor: the picture read whole, as tovaleen-tool picture reads it.
void WholeReadOfALargePng(benchmark::State& state) {
    const std::string file = LargePng(state);
    for (auto _ : state)
        if (!file.empty() &&
            !ReadPictureFile(CString(file), IMAGETYPE_PNG, std::nullopt).bitmap->HasObject())
            state.SkipWithError("the PNG picture was not read");
}
BENCHMARK(WholeReadOfALargePng)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ours: read beside the window for a full-screen page, kept only at the size drawn.
void BesideReadOfALargePng(benchmark::State& state) {
    const std::string file = LargePng(state);
    const PictureRoom room = FullScreenRoom();
    for (auto _ : state)
        if (!file.empty() &&
            !ReadPictureBeside(CString(file), IMAGETYPE_PNG, room).bitmap->HasObject())
            state.SkipWithError("the PNG picture was not read");
}
BENCHMARK(BesideReadOfALargePng)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
