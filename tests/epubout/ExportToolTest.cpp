// tovaleen-tool export: books written as EPUB 3 that epubcheck accepts and the import reads back
// as they were, narrated pages with overlays whose clips are the stored times and whose MP3
// speaks them where the clips say; refusals, and books that are awkward to carry.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <sndfile.h>
#include <sys/stat.h>
#include <tuple>
#include <zip.h>

#include "book/BookFixture.h"
#include "support/RunTool.h"

namespace fs = std::filesystem;

namespace {

// Runs the tool's export command on small books, then opens the EPUB it wrote and checks it from
// several sides. CopySample and Narrate fill a test's folder, RunToolIn runs the tool there,
// ReadEpub unpacks the result, and the regex helpers pull clips, spans and durations out of its
// text while Listen decodes its MP3s. Most round trips end with an import whose book is compared
// with the one exported. The tables kNarrated and kWords serve both sides: Narrate writes
// recordings and times from them, and the tests check the EPUB against them, so a change to one
// table must fit the other.
const fs::path kSample = fs::path(TOVALEEN_SOURCE_DIR) / "books/sample";

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The EPUB's entries by name, in the archive's order.
struct Epub {
    // Kept beside the maps because a map sorts its keys, and the place of the mimetype entry in
    // the archive is itself under test.
    std::vector<std::string> names;
    std::map<std::string, std::string> bytes;
    // True for an entry held without compression; the bytes above are the uncompressed content
    // either way.
    std::map<std::string, bool> stored;
};

// An archive that can't be opened gives an empty Epub rather than a failure here. The tests notice
// it when they ask for an entry with at(), which throws for a name that isn't there.
Epub ReadEpub(const fs::path& file) {
    Epub epub;
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &error);
    if (!archive)
        return epub;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t facts;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &facts);
        // facts.size is the uncompressed size, and zip_fread hands out uncompressed bytes, so one
        // read into a buffer of this size takes the whole entry.
        std::string bytes(facts.size, '\0');
        zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        zip_fread(entry, bytes.data(), facts.size);
        zip_fclose(entry);
        epub.names.push_back(facts.name);
        epub.stored[facts.name] = facts.comp_method == ZIP_CM_STORE;
        epub.bytes[facts.name] = std::move(bytes);
    }
    zip_close(archive);
    return epub;
}

// epubcheck's verdict on the file: "" when it reports no error and no warning, else its report;
// nothing when epubcheck is not installed.
std::optional<std::string> Epubcheck(const fs::path& epub) {
    // Debian's epubcheck is a jar, run by java where the system does not run jars itself.
    const ToolRun jar = RunShell("readlink -f \"$(command -v epubcheck)\"");
    if (jar.status != 0 || jar.output.empty() || RunShell("command -v java").status != 0)
        return std::nullopt;
    // The path printed by readlink ends in a newline, which is cut off before quoting; left in, it
    // would become part of the jar's name.
    const ToolRun checked =
        RunShell("java -jar " + Quoted(jar.output.substr(0, jar.output.size() - 1)) + " " +
                 Quoted(epub.string()) + " 2>&1");
    // The exit status alone isn't enough, because epubcheck by default still exits with 0 when it
    // has nothing worse than warnings. The summary line has to show zero of each kind as well.
    if (checked.status == 0 &&
        checked.output.find("Messages: 0 fatals / 0 errors / 0 warnings") != std::string::npos)
        return "";
    return checked.output;
}

// A macro rather than a function so that a failure is reported at the line of the test that used
// it. The do-while makes it one statement that takes a semicolon. Its argument is evaluated more
// than once, so pass a plain variable. A machine without epubcheck gets a note on the output and
// no failure.
#define EXPECT_EPUBCHECK_PASSES(epub)                                                              \
    do {                                                                                           \
        const std::optional<std::string> verdict = Epubcheck(epub);                                \
        if (!verdict)                                                                              \
            std::cout << "epubcheck is not installed: " << (epub) << " is not validated\n";        \
        else                                                                                       \
            EXPECT_EQ(*verdict, "") << (epub);                                                     \
    } while (false)

// The lines of a book file but its pictures', which the import names as it names them.
std::vector<std::string> BookLines(const fs::path& book) {
    std::vector<std::string> lines;
    std::istringstream text(ReadFile(book));
    for (std::string line; std::getline(text, line);)
        if (line.rfind("#IMAGE", 0) != 0)
            lines.push_back(line);
    return lines;
}

// Counts #IMAGE lines, so `page` is a 1-based page number as long as each page has such a line,
// blank or not. "#IMAGE " is 7 characters long, so "#IMAGE house.png" gives "house.png"; a line
// with no name gives "", and so does a page past the last one.
std::string ImageOf(const fs::path& book, int page) {
    std::istringstream text(ReadFile(book));
    int seen = 0;
    for (std::string line; std::getline(text, line);)
        if (line.rfind("#IMAGE", 0) == 0 && ++seen == page)
            return line.size() > 7 ? line.substr(7) : "";
    return {};
}

// A recording of `seconds` at `rate`: silence, with a tone from each of `starts` for 100 ms.
void WriteRecording(const fs::path& file, int format, int rate, int channels, double seconds,
                    const std::vector<double>& starts) {
    // Samples are interleaved: a tone from 0.25 s at 48000 Hz in stereo begins at frame 12000,
    // which is samples 24000 and 24001. Each start needs 100 ms of recording after it, as in
    // kNarrated, where page 1's last tone starts at 2.40 s of 3.2 s.
    std::vector<float> frames(static_cast<size_t>(seconds * rate) * channels, 0.0f);
    for (const double start : starts)
        for (int i = 0; i < rate / 10; ++i)
            for (int c = 0; c < channels; ++c)
                frames[(static_cast<size_t>(start * rate) + i) * channels + c] =
                    0.5f * static_cast<float>(std::sin(i * 2 * M_PI * 440 / rate));
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    // A fatal assertion needs a function that returns void, and it leaves just this function; the
    // caller carries on.
    ASSERT_NE(out, nullptr) << file << ": " << sf_strerror(nullptr);
    sf_writef_float(out, frames.data(), static_cast<sf_count_t>(frames.size() / channels));
    sf_close(out);
}

// Filled by Listen; it stays at zero seconds and no onsets when the sound can't be opened, which
// the callers' checks on length and count then report.
struct Heard {
    double seconds = 0;
    std::vector<double> onsets; // where each tone starts
};

// What an MP3 of the EPUB sounds like: its length and where its tones start.
Heard Listen(const std::string& mp3, const fs::path& scratch) {
    // libsndfile opens a file by path here, so the bytes from the archive go to a scratch file
    // first. The temporary stream closes at the end of this statement, so the data is on disk
    // before sf_open reads it.
    std::ofstream(scratch, std::ios::binary) << mp3;
    SF_INFO info{};
    SNDFILE* sound = sf_open(scratch.c_str(), SFM_READ, &info);
    Heard heard;
    if (!sound)
        return heard;
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_MPEG);
    std::vector<float> frames(static_cast<size_t>(info.frames) * info.channels);
    sf_readf_float(sound, frames.data(), info.frames);
    sf_close(sound);
    heard.seconds = static_cast<double>(info.frames) / info.samplerate;
    // Starting with a full second of quiet lets a tone at the very first frame count as an onset.
    sf_count_t quietSince = info.samplerate; // a tone starts after 50 ms of quiet
    for (sf_count_t i = 0; i < info.frames; ++i) {
        // Reads the first channel alone, which is enough because WriteRecording puts the same tone
        // in each. The threshold of 0.1 lies well under the tone's peak of 0.5 and above the faint
        // noise that lossy coding leaves in silence.
        const bool loud = std::fabs(frames[static_cast<size_t>(i * info.channels)]) > 0.1f;
        // A 440 Hz wave dips under the threshold at each zero crossing, but for a fraction of a
        // millisecond, so the 50 ms rule (2400 frames at 48000 Hz) keeps one tone from counting
        // many times. The pauses between the tones in kNarrated are 250 ms or longer, so no two of
        // them merge.
        if (loud && quietSince >= info.samplerate / 20)
            heard.onsets.push_back(static_cast<double>(i) / info.samplerate);
        quietSince = loud ? 0 : quietSince + 1;
    }
    return heard;
}

// Reads a clock value of hours, minutes and seconds: "0:01:02.500" gives 62.5. All three parts
// must be there, so a value in another form, such as "2.5s", fails the expectation.
double Clock(const std::string& value) {
    int hours = 0, minutes = 0;
    double seconds = 0;
    EXPECT_EQ(std::sscanf(value.c_str(), "%d:%d:%lf", &hours, &minutes, &seconds), 3) << value;
    return hours * 3600 + minutes * 60 + seconds;
}

// One narrated word as the overlay tells it: which span to highlight, and which stretch of which
// audio file to play, in seconds.
struct Clip {
    int word; // the span's number
    std::string audio;
    double begin, end;
};

// Reads the clips in the order they stand in the overlay, which is the order they are played in. A
// par element written in any other layout is passed over in silence, so callers must compare the
// number of clips with the number they expect. Each par's own number has to equal that of the span
// it points to, and the span has to be on `page`.
std::vector<Clip> ClipsOf(const std::string& smil, const std::string& page) {
    static const std::regex par("<par id=\"par-(\\d+)\">\\s*<text src=\"([^\"#]+)#w(\\d+)\"/>\\s*"
                                "<audio src=\"([^\"]+)\" clipBegin=\"([^\"]+)\" "
                                "clipEnd=\"([^\"]+)\"/>\\s*</par>");
    std::vector<Clip> clips;
    for (std::sregex_iterator it(smil.begin(), smil.end(), par), end; it != end; ++it) {
        EXPECT_EQ((*it)[2], page);
        EXPECT_EQ((*it)[1], (*it)[3]);
        clips.push_back({std::stoi((*it)[3]), (*it)[4], Clock((*it)[5]), Clock((*it)[6])});
    }
    return clips;
}

// The page's spans: the word each number names.
std::map<int, std::string> SpansOf(const std::string& xhtml) {
    // The words come back as the XHTML spells them, with entities such as &amp; left undecoded,
    // and a span with markup inside it doesn't match.
    static const std::regex span("<span id=\"w(\\d+)\">([^<]*)</span>");
    std::map<int, std::string> spans;
    for (std::sregex_iterator it(xhtml.begin(), xhtml.end(), span), end; it != end; ++it)
        spans[std::stoi((*it)[1])] = (*it)[2];
    return spans;
}

// The media:duration metadata: each overlay's by its id, and the whole book's under "".
std::map<std::string, double> DurationsOf(const std::string& package) {
    static const std::regex meta(
        "<meta property=\"media:duration\"(?: refines=\"#([^\"]+)\")?>([^<]+)</meta>");
    std::map<std::string, double> durations;
    // The refines part is optional in the pattern; where it is absent the group is an empty
    // string, which is how the whole book's duration lands under "".
    for (std::sregex_iterator it(package.begin(), package.end(), meta), end; it != end; ++it)
        durations[(*it)[1]] = Clock((*it)[2]);
    return durations;
}

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // The order in which a directory iterator gives its entries is unspecified, so the names are
    // sorted to compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// The sample book in a folder of its own.
void CopySample(const fs::path& folder) {
    for (const char* name : {"sample.ubk", "kite.jpg", "sun.png", "boat.gif", "house.bmp"})
        fs::copy_file(kSample / name, folder / name);
}

TEST(ExportTool, SampleBookPassesEpubcheckAndImportsAsItWas) {
    BookFiles files;
    CopySample(files.Folder());
    const ToolResult exported = RunToolIn(files.Folder(), "export sample.ubk -o sample.epub");
    ASSERT_EQ(exported.status, 0) << exported.errors;
    EXPECT_EQ(exported.output, "wrote sample.epub: 4 pages, 0 narrated\n");
    EXPECT_EQ(exported.errors, "");
    const fs::path epub = files.Folder() / "sample.epub";
    EXPECT_EPUBCHECK_PASSES(epub);

    const Epub entries = ReadEpub(epub);
    ASSERT_FALSE(entries.names.empty());
    // The EPUB container standard wants the mimetype entry first and uncompressed, so that a
    // reader can recognise the file from bytes at a fixed place.
    EXPECT_EQ(entries.names.front(), "mimetype");
    EXPECT_TRUE(entries.stored.at("mimetype"));
    EXPECT_EQ(entries.bytes.at("mimetype"), "application/epub+zip");
    const std::string package = entries.bytes.at("EPUB/package.opf");
    // The modified time is midnight on the book's own date, not the time of the export. A clock
    // reading here would break the byte-for-byte comparison of two exports further down.
    for (const char* metadata : {"<dc:title>Kite, Sun, Boat and Home</dc:title>",
                                 "<dc:creator>The Tovaleen makers</dc:creator>",
                                 "<dc:language>en</dc:language>", "<dc:date>2026-12-18</dc:date>",
                                 "<meta property=\"dcterms:modified\">2026-12-18T00:00:00Z</meta>"})
        EXPECT_NE(package.find(metadata), std::string::npos) << metadata << "\n" << package;
    // The 5 that opens the third group marks a name-based UUID, and 8, 9, a or b in the fourth is
    // the standard variant. Such an identifier is computed from its input rather than drawn at
    // random, which lets it repeat for the same book.
    EXPECT_TRUE(std::regex_search(package, std::regex("<dc:identifier id=\"book-id\">urn:uuid:"
                                                      "[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-"
                                                      "[89ab][0-9a-f]{3}-[0-9a-f]{12}<")))
        << package;
    EXPECT_EQ(
        SpansOf(entries.bytes.at("EPUB/page-3.xhtml")),
        (std::map<int, std::string>{{1, "A"}, {2, "boat"}, {3, "on"}, {4, "the"}, {5, "sea"}}));
    // The JPEG, PNG and GIF go in as they are; the BMP as a PNG of the same pixels.
    EXPECT_EQ(entries.bytes.at("EPUB/images/kite.jpg"), ReadFile(kSample / "kite.jpg"));
    EXPECT_EQ(entries.bytes.at("EPUB/images/sun.png"), ReadFile(kSample / "sun.png"));
    EXPECT_EQ(entries.bytes.at("EPUB/images/boat.gif"), ReadFile(kSample / "boat.gif"));
    const std::string& house = entries.bytes.at("EPUB/images/house.png");
    const QImage converted = QImage::fromData(reinterpret_cast<const uchar*>(house.data()),
                                              static_cast<int>(house.size()), "PNG");
    const QImage original(QString::fromStdString((kSample / "house.bmp").string()));
    ASSERT_FALSE(converted.isNull());
    // QImage compares pixels only between like formats, so both pictures are brought to one format
    // first.
    EXPECT_EQ(converted.convertToFormat(QImage::Format_RGB32),
              original.convertToFormat(QImage::Format_RGB32));

    const ToolResult imported = RunToolIn(files.Folder(), "import sample.epub -o back/sample.ubk");
    ASSERT_EQ(imported.status, 0) << imported.errors;
    const fs::path back = files.Folder() / "back/sample.ubk";
    EXPECT_EQ(BookLines(back), BookLines(files.Folder() / "sample.ubk"));
    EXPECT_EQ(ReadFile(back.parent_path() / ImageOf(back, 1)), ReadFile(kSample / "kite.jpg"));
    // The book that went in named house.bmp here. The export turned it into a PNG and the import
    // keeps that name, which is why BookLines leaves the picture lines out.
    EXPECT_EQ(ImageOf(back, 4), "house.png");

    // The same book gives the same EPUB, byte for byte; its identifier follows its content.
    ASSERT_EQ(RunToolIn(files.Folder(), "export sample.ubk -o again.epub").status, 0);
    EXPECT_EQ(ReadFile(files.Folder() / "again.epub"), ReadFile(epub));
    std::string changed = ReadFile(files.Folder() / "sample.ubk");
    changed.replace(changed.find("warm"), 4, "cold");
    files.Write("sample.ubk", changed);
    ASSERT_EQ(RunToolIn(files.Folder(), "export sample.ubk -o changed.epub").status, 0);
    const std::regex identifier("urn:uuid:[0-9a-f-]+");
    std::smatch before, after;
    // A match holds iterators into the string it searched, so the package text is copied into a
    // named variable that outlives `after`.
    const std::string changedPackage =
        ReadEpub(files.Folder() / "changed.epub").bytes["EPUB/package.opf"];
    ASSERT_TRUE(std::regex_search(package, before, identifier));
    ASSERT_TRUE(std::regex_search(changedPackage, after, identifier));
    EXPECT_NE(before.str(), after.str());
}

// A page number counts from 1, and times[i] belongs to kWords[page - 1][i]; each pair is a word's
// start and end in seconds. The format is libsndfile's container type combined with its sample
// type.
struct NarratedPage {
    int page;
    const char* recording;
    int format, rate, channels;
    double seconds;
    std::vector<std::pair<double, double>> times; // each narrated word's
};

// The sample book with three narrated pages, each recording of another kind: WAV at 22 kHz,
// stereo FLAC at 48 kHz, and WAV at 96 kHz, a rate MP3 has no room for. Each word's recording
// is a tone at its start. Page 4's times name a recording that isn't there.
const std::vector<NarratedPage> kNarrated = {
    {1,
     "page-1-1.wav",
     SF_FORMAT_WAV | SF_FORMAT_PCM_16,
     22050,
     1,
     3.2,
     {{0.30, 0.62}, {0.70, 1.05}, {1.20, 1.60}, {1.80, 2.30}, {2.40, 2.95}}},
    {2,
     "page-2-1.flac",
     SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
     48000,
     2,
     2.5,
     {{0.25, 0.50}, {0.65, 1.00}, {1.10, 1.35}, {1.50, 2.10}}},
    {3,
     "page-3-1.wav",
     SF_FORMAT_WAV | SF_FORMAT_PCM_16,
     96000,
     1,
     2.6,
     {{0.10, 0.35}, {0.45, 0.90}, {1.05, 1.25}, {1.40, 1.70}, {1.85, 2.40}}},
};
// Must hold the captions of the sample book's first three pages word for word, with as many words
// as kNarrated has times: 5, 4 and 5.
const std::vector<std::vector<std::string>> kWords = {{"The", "red", "kite", "flies", "high"},
                                                      {"The", "sun", "is", "warm"},
                                                      {"A", "boat", "on", "the", "sea"}};

// Writes the narration folder beside the book: for each page a recording and a text file with
// three header lines, then a line per word, such as "0.300 0.620 The" for page 1's first. The same
// start times place the tones, so sound and text agree by construction.
void Narrate(const fs::path& folder) {
    const fs::path narration = folder / "sample.narration";
    fs::create_directories(narration);
    for (const NarratedPage& page : kNarrated) {
        std::vector<double> starts;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", page.seconds);
        std::string times = "tovaleen narration 1\naudio " + std::string(page.recording) +
                            "\nseconds " + seconds + "\n";
        for (size_t i = 0; i < page.times.size(); ++i) {
            starts.push_back(page.times[i].first);
            char line[128];
            std::snprintf(line, sizeof line, "%.3f %.3f %s\n", page.times[i].first,
                          page.times[i].second, kWords[page.page - 1][i].c_str());
            times += line;
        }
        WriteRecording(narration / page.recording, page.format, page.rate, page.channels,
                       page.seconds, starts);
        std::ofstream(narration / ("page-" + std::to_string(page.page) + ".txt")) << times;
    }
    // No page-4-1.wav is written, so the export has to leave this page silent, warn about it and
    // still succeed.
    std::ofstream(narration / "page-4.txt")
        << "tovaleen narration 1\naudio page-4-1.wav\nseconds 2.000\n0.100 0.400 Now\n"
           "0.500 0.700 we\n0.800 1.000 are\n1.100 1.500 home\n";
}

TEST(ExportTool, NarratedPagesSpeakEachWordWhereItsClipSays) {
    BookFiles files;
    CopySample(files.Folder());
    Narrate(files.Folder());
    const ToolResult exported = RunToolIn(files.Folder(), "export sample.ubk -o talking.epub");
    ASSERT_EQ(exported.status, 0) << exported.errors;
    EXPECT_EQ(exported.output, "wrote talking.epub: 4 pages, 3 narrated\n");
    EXPECT_EQ(exported.errors,
              "tovaleen-tool export: warning: page 4's narration is left out, so the page is "
              "silent: the recording page-4-1.wav is missing\n");
    const fs::path epub = files.Folder() / "talking.epub";
    EXPECT_EPUBCHECK_PASSES(epub);

    const Epub entries = ReadEpub(epub);
    const std::string package = entries.bytes.at("EPUB/package.opf");
    const std::map<std::string, double> durations = DurationsOf(package);
    double total = 0;
    for (const NarratedPage& page : kNarrated) {
        SCOPED_TRACE("page " + std::to_string(page.page));
        const std::string stem = "page-" + std::to_string(page.page);
        EXPECT_NE(package.find("href=\"" + stem +
                               ".xhtml\" media-type=\"application/xhtml+xml\" "
                               "media-overlay=\"overlay-" +
                               std::to_string(page.page) + "\""),
                  std::string::npos);
        const std::vector<Clip> clips =
            ClipsOf(entries.bytes.at("EPUB/" + stem + ".smil"), stem + ".xhtml");
        const std::map<int, std::string> spans =
            SpansOf(entries.bytes.at("EPUB/" + stem + ".xhtml"));
        // Fatal, because the loop below indexes the expected times by the clip's number.
        ASSERT_EQ(clips.size(), page.times.size());
        double spoken = 0;
        for (size_t i = 0; i < clips.size(); ++i) {
            EXPECT_EQ(spans.at(clips[i].word), kWords[page.page - 1][i]);
            EXPECT_EQ(clips[i].audio, "audio/" + stem + ".mp3");
            // Half a millisecond: the stored times have three decimals, so a clip must agree with
            // them to the millisecond.
            EXPECT_NEAR(clips[i].begin, page.times[i].first, 0.0005);
            EXPECT_NEAR(clips[i].end, page.times[i].second, 0.0005);
            spoken += clips[i].end - clips[i].begin;
        }
        ASSERT_TRUE(durations.count("overlay-" + std::to_string(page.page)));
        // An overlay lasts as long as its clips together, not as long as its recording. Page 1 has
        // 0.32 + 0.35 + 0.40 + 0.50 + 0.55 = 2.12 s in a recording of 3.2 s.
        EXPECT_NEAR(durations.at("overlay-" + std::to_string(page.page)), spoken, 0.0005);
        total += spoken;
        // The MP3 lasts as the recording does and sounds each word where its clip begins.
        const Heard heard =
            Listen(entries.bytes.at("EPUB/audio/" + stem + ".mp3"), files.Folder() / "heard.mp3");
        // MP3 encoding pads the sound at both ends. An MP3 frame of 1152 samples lasts 24 ms at
        // 48000 Hz, so a whole frame of padding left in would go past the 10 ms allowed, here and
        // at the onsets below.
        EXPECT_NEAR(heard.seconds, page.seconds, 0.010);
        ASSERT_EQ(heard.onsets.size(), page.times.size());
        for (size_t i = 0; i < heard.onsets.size(); ++i)
            EXPECT_NEAR(heard.onsets[i], page.times[i].first, 0.010) << "word " << i + 1;
    }
    EXPECT_NEAR(durations.at(""), total, 0.0005);
    EXPECT_EQ(entries.bytes.count("EPUB/page-4.smil"), 0u);
    EXPECT_NE(package.find("<meta property=\"media:active-class\">-epub-media-overlay-active"),
              std::string::npos);

    const ToolResult imported = RunToolIn(files.Folder(), "import talking.epub -o back/sample.ubk");
    ASSERT_EQ(imported.status, 0) << imported.errors;
    EXPECT_EQ(BookLines(files.Folder() / "back/sample.ubk"),
              BookLines(files.Folder() / "sample.ubk"));
}

// Imported again, a narrated book's EPUB gives back its narration: the same pages narrated,
// each word's times within 10 ms of those stored.
TEST(ExportTool, NarrationComesBackThroughTheImport) {
    BookFiles files;
    CopySample(files.Folder());
    Narrate(files.Folder());
    ASSERT_EQ(RunToolIn(files.Folder(), "export sample.ubk -o talking.epub").status, 0);
    const ToolResult imported = RunToolIn(files.Folder(), "import talking.epub -o back/sample.ubk");
    ASSERT_EQ(imported.status, 0) << imported.errors;
    const ToolResult listed = RunToolIn(files.Folder() / "back", "narration sample.ubk --json");
    ASSERT_EQ(listed.status, 0) << listed.errors;

    // Matches the exact layout of the JSON listing. The word list ends at the first closing
    // bracket, so no word may contain one.
    static const std::regex page("\\{\"page\": (\\d+), \"audio\": \"[^\"]*\", \"seconds\": "
                                 "[0-9.]+, \"words\": \\[([^\\]]*)\\]\\}");
    static const std::regex word(
        "\\{\"word\": \"([^\"]*)\", \"start\": ([0-9.]+), \"end\": ([0-9.]+)\\}");
    std::map<int, std::vector<std::tuple<std::string, double, double>>> back;
    for (std::sregex_iterator it(listed.output.begin(), listed.output.end(), page), end; it != end;
         ++it) {
        // Copied into a named string because the inner iterator points into it for as long as the
        // loop runs.
        const std::string words = (*it)[2];
        auto& times = back[std::stoi((*it)[1])];
        for (std::sregex_iterator w(words.begin(), words.end(), word); w != end; ++w)
            times.emplace_back((*w)[1], std::stod((*w)[2]), std::stod((*w)[3]));
    }
    // Page 4 was exported silent, so it must not come back; a listing that the patterns fail to
    // match shows up here too.
    ASSERT_EQ(back.size(), kNarrated.size()) << listed.output;
    for (const NarratedPage& narrated : kNarrated) {
        SCOPED_TRACE("page " + std::to_string(narrated.page));
        const auto& times = back[narrated.page];
        ASSERT_EQ(times.size(), narrated.times.size());
        for (size_t i = 0; i < times.size(); ++i) {
            EXPECT_EQ(std::get<0>(times[i]), kWords[narrated.page - 1][i]);
            EXPECT_NEAR(std::get<1>(times[i]), narrated.times[i].first, 0.010);
            EXPECT_NEAR(std::get<2>(times[i]), narrated.times[i].second, 0.010);
        }
    }
}

// A book with what a file may hold and a page may lack: markup and controls in its words,
// punctuation alone, empty words, a right-to-left caption, pages without a picture or with one
// that can't be shown, one picture on two pages and under two names, no title.
TEST(ExportTool, AwkwardBookStillPassesAndReadsBack) {
    BookFiles files;
    fs::copy_file(kSample / "kite.jpg", files.Folder() / "kite.jpg");
    fs::copy_file(kSample / "kite.jpg", files.Folder() / "photo.png"); // a JPEG under PNG's name
    fs::copy_file(kSample / "kite.jpg", files.Folder() / "again.jpg");
    // Opening a pipe that nobody writes to blocks an ordinary reader, so the tool has to look at
    // the kind of file before it opens it, or this test would hang.
    ASSERT_EQ(::mkfifo((files.Folder() / "pipe.jpg").c_str(), 0600), 0);
    // Colons separate the words of a caption, so two in a row make an empty word. In the first
    // caption the escape \x01 stays a single byte because the letter after it, o, is no hex digit.
    files.Write("odd.ubk",
                "#TITLE \n#AUTHOR \n#REVDATE 1/2/2003\n#PAGES 7\n"
                "#PAGE 1\n#IMAGE kite.jpg\n#CAPTION <b>&amp;:\"quoted\":it's:\x01odd:—:a]]>b\n"
                "#PAGE 2\n#IMAGE \n#CAPTION Words::without:a:picture\n"
                "#PAGE 3\n#IMAGE gone.gif\n#CAPTION The:picture:is:gone\n"
                "#PAGE 4\n#IMAGE photo.png\n#CAPTION Not:a:PNG\n"
                "#PAGE 5\n#IMAGE kite.jpg\n#CAPTION الطائرة:الحمراء\n"
                "#PAGE 6\n#IMAGE again.jpg\n#CAPTION \n"
                "#PAGE 7\n#IMAGE pipe.jpg\n#CAPTION A:pipe\n");
    const ToolResult exported = RunToolIn(files.Folder(), "export odd.ubk -o odd.epub");
    ASSERT_EQ(exported.status, 0) << exported.errors;
    EXPECT_NE(exported.errors.find("warning: page 3's picture gone.gif is left out: no such file"),
              std::string::npos)
        << exported.errors;
    EXPECT_NE(exported.errors.find("warning: page 4's picture photo.png is left out"),
              std::string::npos)
        << exported.errors;
    EXPECT_NE(
        exported.errors.find("warning: page 7's picture pipe.jpg is left out: not a regular file"),
        std::string::npos)
        << exported.errors;
    const fs::path epub = files.Folder() / "odd.epub";
    EXPECT_EPUBCHECK_PASSES(epub);

    const Epub entries = ReadEpub(epub);
    const std::string package = entries.bytes.at("EPUB/package.opf");
    // The title line is blank, so the book file's name without its extension stands in for it; the
    // blank author below simply gives no creator.
    EXPECT_NE(package.find("<dc:title>odd</dc:title>"), std::string::npos) << package;
    EXPECT_EQ(package.find("dc:creator"), std::string::npos) << package;
    std::vector<std::string> pictures;
    for (const std::string& name : entries.names)
        if (name.rfind("EPUB/images/", 0) == 0)
            pictures.push_back(name);
    // kite.jpg and again.jpg hold the same bytes, so the archive has one entry for both, under the
    // name met first, and pages 1, 5 and 6 share it.
    EXPECT_EQ(pictures, std::vector<std::string>{"EPUB/images/kite.jpg"});
    const std::string first = entries.bytes.at("EPUB/page-1.xhtml");
    // A book's text is not markup: the five characters &amp; in a word are literal, so their
    // ampersand is escaped once more.
    EXPECT_NE(first.find("<span id=\"w1\">&lt;b&gt;&amp;amp;</span>"), std::string::npos) << first;
    // XML 1.0 has no way to carry the control character U+0001, so U+FFFD, the replacement
    // character, takes its place. The number 4 shows that words are counted from 1 across the
    // caption.
    EXPECT_NE(first.find("<span id=\"w4\">\xEF\xBF\xBDodd</span>"), std::string::npos) << first;
    EXPECT_NE(entries.bytes.at("EPUB/page-5.xhtml")
                  .find("<p class=\"caption\" id=\"caption\" dir=\"rtl\">"),
              std::string::npos);
    EXPECT_NE(entries.bytes.at("EPUB/page-5.xhtml").find("lang=\"ar\""), std::string::npos);
    EXPECT_EQ(entries.bytes.at("EPUB/page-2.xhtml").find("<img"), std::string::npos);

    const ToolResult imported = RunToolIn(files.Folder(), "import odd.epub -o back/odd.ubk");
    ASSERT_EQ(imported.status, 0) << imported.errors;
    const std::string back = ReadFile(files.Folder() / "back/odd.ubk");
    // The import keeps punctuation with the word before it.
    for (const char* caption :
         {"#CAPTION <b>&amp;:\"quoted\":it's:\xEF\xBF\xBDodd—:a]]>b\n",
          "#CAPTION Words:without:a:picture\n", "#CAPTION The:picture:is:gone\n",
          "#CAPTION Not:a:PNG\n", "#CAPTION الطائرة:الحمراء\n"})
        EXPECT_NE(back.find(caption), std::string::npos) << caption << "\n" << back;
}

TEST(ExportTool, RefusesWhatItMustNotWriteAndLeavesNothingBehind) {
    BookFiles files;
    CopySample(files.Folder());
    fs::create_directory(files.Folder() / "folder.epub");
    files.Write("old.epub", "an old file");
    // Command lines that are wrong in themselves give status 2, apart from status 1 below for a
    // well-formed request that the tool refuses or can't carry out.
    for (const char* arguments :
         {"export", "export sample.ubk", "export -o out.epub", "export sample.ubk -o",
          "export sample.ubk other.ubk -o out.epub", "export sample.ubk -o a.epub -o b.epub",
          "export sample.ubk -o out.epub --strange",
          "export sample.ubk -o out.epub --force --force"})
        EXPECT_EQ(RunToolIn(files.Folder(), arguments).status, 2) << arguments;

    // A null error stands for a failure whose wording isn't fixed here; there must just be some
    // message. The ./kite.jpg case shows that the book's own files are recognised however the path
    // is spelled, and that --force doesn't lift that protection.
    const struct {
        const char* arguments;
        const char* error;
    } refusals[] = {
        {"export sample.ubk -o old.epub",
         "tovaleen-tool export: old.epub already exists; --force writes over it\n"},
        {"export sample.ubk -o folder.epub --force",
         "tovaleen-tool export: can't write folder.epub: not a regular file\n"},
        {"export sample.ubk -o sample.ubk --force",
         "tovaleen-tool export: can't write sample.ubk: it is a file the EPUB is made from\n"},
        {"export sample.ubk -o ./kite.jpg --force",
         "tovaleen-tool export: can't write ./kite.jpg: it is a file the EPUB is made from\n"},
        {"export sample.ubk -o missing/out.epub", nullptr},
        {"export missing.ubk -o out.epub", nullptr},
    };
    for (const auto& refusal : refusals) {
        const ToolResult refused = RunToolIn(files.Folder(), refusal.arguments);
        EXPECT_EQ(refused.status, 1) << refusal.arguments;
        if (refusal.error)
            EXPECT_EQ(refused.errors, refusal.error) << refusal.arguments;
        else
            EXPECT_NE(refused.errors, "") << refusal.arguments;
        EXPECT_EQ(refused.output, "") << refusal.arguments;
    }
    EXPECT_EQ(ReadFile(files.Folder() / "old.epub"), "an old file");
    EXPECT_EQ(ReadFile(files.Folder() / "kite.jpg"), ReadFile(kSample / "kite.jpg"));
    EXPECT_EQ(ReadFile(files.Folder() / "sample.ubk"), ReadFile(kSample / "sample.ubk"));
    // Lists the whole folder, so a half-written or temporary file left by a refused export would
    // be caught, as would an out.epub.
    EXPECT_EQ(FilesIn(files.Folder()),
              (std::vector<std::string>{"boat.gif", "folder.epub", "house.bmp", "kite.jpg",
                                        "old.epub", "sample.ubk", "sun.png"}));

    const ToolResult forced = RunToolIn(files.Folder(), "export --force sample.ubk -o old.epub");
    EXPECT_EQ(forced.status, 0) << forced.errors;
    EXPECT_EQ(ReadEpub(files.Folder() / "old.epub").names.front(), "mimetype");
    // The same seven entries as before: the forced export replaced old.epub and left nothing
    // beside it.
    EXPECT_EQ(FilesIn(files.Folder()).size(), 7u);
}

} // namespace
