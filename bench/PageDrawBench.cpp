// Page drawing: a repaint of a page already shown against the floor of one plain copy of its
// picture onto the same device, and the first draw of a large JPEG page.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <filesystem>

#include "page/BookPage.h"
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
        : image(kClientWidth, kClientHeight, QImage::Format_RGB32), dc(&image),
          small{}, large{} {
        image.fill(Qt::white);
        MeasureViewFonts(&dc, small, large);
    }
    QImage image;
    CDC dc;
    TEXTMETRIC small, large;
};

void RepaintShownPage(benchmark::State& state, const char* caption) {
    Client client;
    CBookPage page;
    page.m_strImageFile = "kite.png";
    page.m_pBitmap = new CBitmap;
    page.m_pBitmap->SetImage(Picture(640, 480));
    page.m_caption.SetText(caption);
    page.m_caption.m_nHighlight = 1;
    page.Draw(&client.dc, &client.small, &client.large);
    for (auto _ : state) {
        page.Draw(&client.dc, &client.small, &client.large);
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(RepaintShownPage, Latin, kCaption)->Unit(benchmark::kMicrosecond);
// Captions that are shaped: joining Arabic read right to left, and Devanagari.
BENCHMARK_CAPTURE(RepaintShownPage, Arabic, kArabicCaption)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RepaintShownPage, Hindi, kHindiCaption)->Unit(benchmark::kMicrosecond);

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
void FirstDrawOfALargeJpegPage(benchmark::State& state) {
    const auto file = std::filesystem::temp_directory_path() / "tovaleen-bench-4000x3000.jpg";
    if (!std::filesystem::exists(file) &&
        !Picture(4000, 3000).save(QString::fromStdString(file.string()), "JPEG", 90)) {
        state.SkipWithError("cannot write the JPEG picture");
        return;
    }
    Client client;
    for (auto _ : state) {
        CBookPage page;
        page.m_strImageFile = CString(file.string());
        page.m_caption.SetText(kCaption);
        page.Draw(&client.dc, &client.small, &client.large);
        if (!page.m_pBitmap->HasObject()) {
            state.SkipWithError("the JPEG picture was not read");
            return;
        }
    }
}
BENCHMARK(FirstDrawOfALargeJpegPage)->Unit(benchmark::kMillisecond);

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
