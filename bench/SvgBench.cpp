// Converting an SVG picture to PNG as the import does, through the SVG drawer (a process of its
// own for each picture): a page's drawing with text, a page at the longest side drawn, and 60,000
// translucent circles, which are given up at the drawing's time bound.

#include "imagekit/ImageKit.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string PageSvg(int side) {
    const std::string s = std::to_string(side);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s + "\" height=\"" + s +
           "\"><rect width=\"" + s + "\" height=\"" + s +
           "\" fill=\"#8cf\"/><circle cx=\"50%\" cy=\"50%\" r=\"30%\" fill=\"#fc0\"/>"
           "<text x=\"10\" y=\"40\" font-size=\"32\">The red kite flies high</text></svg>";
}

std::string SlowSvg() {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"800\">";
    for (int i = 0; i < 60000; ++i)
        svg += "<circle cx=\"" + std::to_string(100 + i % 600) +
               "\" cy=\"400\" r=\"390\" fill=\"#c00\" fill-opacity=\"0.05\"/>";
    return svg + "</svg>";
}

void Convert(benchmark::State& state, const std::string& svg, bool drawn) {
    for (auto _ : state) {
        const auto png = imagekit::ConvertToPng(svg, imagekit::ConvertedFormat::Svg);
        if (png.ok() != drawn)
            state.SkipWithError(png.ok() ? "drawn past its bound" : png.reason().c_str());
    }
}

void BM_SvgPage(benchmark::State& state) {
    Convert(state, PageSvg(static_cast<int>(state.range(0))), true);
}
BENCHMARK(BM_SvgPage)
    ->Arg(16)
    ->Arg(600)
    ->Arg(imagekit::kMaxConvertedSide)
    ->Unit(benchmark::kMillisecond);

void BM_SlowSvgGivenUp(benchmark::State& state) {
    Convert(state, SlowSvg(), false);
}
BENCHMARK(BM_SlowSvgGivenUp)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
