// Writes espeak-ng's table of misread pages (tests/support/MiscueTable.h) into a folder, for
// bench/score.sh to time whole `tovaleen-tool score` processes on: table.ubk with a page for
// each recording, page-N.wav, and pages.txt with a line "N SECONDS KIND" each.
// Usage: bench_miscue_pages FOLDER

#include <cstdio>
#include <fstream>
#include <string>

#include <sndfile.h>

#include "support/MiscueTable.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_miscue_pages FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<miscues::Page> pages = miscues::Table();
    std::ofstream book(folder + "/table.ubk"), list(folder + "/pages.txt");
    book << "#TITLE miscues\n#AUTHOR espeak-ng\n#REVDATE 1/1/2027\n#PAGES " << pages.size() << "\n";
    for (size_t i = 0; i < pages.size(); ++i) {
        const miscues::Page& page = pages[i];
        std::string caption;
        for (const std::string& word : page.words)
            caption += (caption.empty() ? "" : ":") + word;
        book << "#PAGE " << i + 1 << "\n#IMAGE none.png\n#CAPTION " << caption << "\n";
        SF_INFO info{};
        info.samplerate = page.rate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        const std::string file = folder + "/page-" + std::to_string(i + 1) + ".wav";
        SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
        if (!out || page.samples.empty()) {
            std::fprintf(stderr, "can't write %s\n", file.c_str());
            return 1;
        }
        sf_write_short(out, page.samples.data(), static_cast<sf_count_t>(page.samples.size()));
        sf_close(out);
        list << i + 1 << ' ' << static_cast<double>(page.samples.size()) / page.rate << ' '
             << miscues::KindName(page.kind) << "\n";
    }
    return book && list ? 0 : 1;
}
