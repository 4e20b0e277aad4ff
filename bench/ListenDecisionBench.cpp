// How soon hearing live decides that a word was read, in audio time: each recording is given to
// a live listener as the microphone gives it (pieces of PIECE_MS, after a second of quiet), and
// for each word heard this prints how much audio past the word's end had been given when it was
// reported. The word ends are the listener's own in the whole recording. Also prints what each
// piece cost to hear on this machine, since a piece that takes long delays the next, and the
// words reported that the final result of each reading took back.
// Usage: bench_listen_decision [PIECE_MS] [WAV "CAPTION WORDS"]...
// Without recordings named, pocketsphinx-testdata's LibriVox readings and their transcriptions.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "listen/Listener.h"
#include "listen/Model.h"
#include "listen/Recording.h"

namespace {

const char* const kLibriVox = "/usr/share/pocketsphinx/test/data/librivox/";

struct Reading {
    std::string path;
    std::vector<std::string> words;
};

std::vector<std::string> Split(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::vector<Reading> LibriVox() {
    std::vector<Reading> readings;
    std::ifstream in(std::string(kLibriVox) + "transcription");
    const std::regex line(R"(<s>\s*(.*?)\s*</s>\s*\((.*)\))");
    for (std::string text; std::getline(in, text);) {
        std::smatch match;
        if (std::regex_search(text, match, line))
            readings.push_back({kLibriVox + match[2].str() + ".wav", Split(match[1])});
    }
    return readings;
}

double At(std::vector<double> sorted, double share) {
    std::sort(sorted.begin(), sorted.end());
    const size_t rank = static_cast<size_t>(share * static_cast<double>(sorted.size()) + 0.999);
    return sorted[std::min(sorted.size(), std::max<size_t>(rank, 1)) - 1];
}

} // namespace

int main(int argc, char** argv) {
    const int pieceMs = argc > 1 ? std::atoi(argv[1]) : 50;
    std::vector<Reading> readings;
    for (int i = 2; i + 1 < argc; i += 2)
        readings.push_back({argv[i], Split(argv[i + 1])});
    if (readings.empty())
        readings = LibriVox();
    const auto model = listen::FindModel("en", {listen::kSystemModels});
    if (!model || pieceMs <= 0) {
        std::fprintf(stderr, "no English listening model, or a piece of no length\n");
        return 1;
    }
    auto whole = listen::Listener::Open(*model);
    auto live = listen::Listener::Open(*model, listen::Listener::Mode::Live);
    if (!whole.ok() || !live.ok()) {
        std::fprintf(stderr, "the model does not load\n");
        return 1;
    }
    const size_t piece = static_cast<size_t>(listen::kSampleRate) * pieceMs / 1000;
    std::vector<double> delays, costs;
    size_t words = 0, guesses = 0;
    for (const Reading& reading : readings) {
        auto recording = listen::ReadRecording(reading.path);
        if (!recording.ok()) {
            std::fprintf(stderr, "%s: %s\n", reading.path.c_str(), recording.reason().c_str());
            return 1;
        }
        const std::vector<listen::HeardWord> ends =
            whole.value()->Listen(reading.words, recording.value());
        std::vector<int16_t> samples(listen::kSampleRate, 0);
        const std::vector<int16_t>& spoken = recording.value().samples;
        samples.insert(samples.end(), spoken.begin(), spoken.end());
        samples.resize(samples.size() + 2 * listen::kSampleRate, 0);
        live.value()->Begin(reading.words);
        std::printf("%s:", reading.path.substr(reading.path.rfind('/') + 1).c_str());
        for (size_t at = 0; at < samples.size(); at += piece) {
            const size_t count = std::min(piece, samples.size() - at);
            const auto started = std::chrono::steady_clock::now();
            const std::vector<listen::HeardAt> heard =
                live.value()->Hear(std::span<const int16_t>(samples.data() + at, count));
            costs.push_back(std::chrono::duration<double, std::milli>(
                                std::chrono::steady_clock::now() - started)
                                .count());
            const double given = static_cast<double>(at + count) / listen::kSampleRate - 1.0;
            for (const listen::HeardAt& word : heard) {
                const listen::HeardWord& end = ends[static_cast<size_t>(word.word)];
                if (!end.read)
                    continue;
                const double delay = (given - end.end) * 1000;
                delays.push_back(delay);
                std::printf(" %s %.0f", reading.words[static_cast<size_t>(word.word)].c_str(),
                            delay);
            }
        }
        const std::vector<int> takenBack = live.value()->End();
        if (!takenBack.empty()) {
            std::printf("; taken back:");
            for (const int word : takenBack)
                std::printf(" %s", reading.words[static_cast<size_t>(word)].c_str());
        }
        guesses += takenBack.size();
        words += reading.words.size();
        std::printf("\n");
    }
    if (delays.empty()) {
        std::printf("no word was heard\n");
        return 1;
    }
    std::printf("pieces of %d ms: %zu of %zu words heard; audio past the word's end when it was "
                "reported, ms: median %.0f, 95th percentile %.0f, worst %.0f\n",
                pieceMs, delays.size(), words, At(delays, 0.5), At(delays, 0.95), At(delays, 1.0));
    std::printf("%zu words reported were taken back by the final result\n", guesses);
    std::printf("hearing a piece took, ms: median %.1f, 95th percentile %.1f, worst %.1f\n",
                At(costs, 0.5), At(costs, 0.95), At(costs, 1.0));
    return 0;
}
