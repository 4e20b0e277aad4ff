#include "listen/Listener.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include <pocketsphinx.h>

#include "platform/LaterLibrary.h"

#include "listen/Grammar.h"
#include "listen/Pronunciations.h"

namespace listen {
namespace {

constexpr const char* kSearch = "page";
// Digital silence is no sound a room makes: normalised over a page, it drags the features'
// mean far below speech. A faint hiss (about 50 dB below full scale) stands in for the room.
constexpr int kNoiseFloor = 100;
constexpr double kFramesPerSecond = 100.0;
// Quiet heard after a whole recording, so that a word the recording's end cuts off can still
// end, and the page's grammar reach its end: else the decoder gives no reading at all.
constexpr size_t kQuietAfterSamples = kSampleRate * 3 / 10;
// The garbage loop's sounds are named with a character no dictionary word starts with.
constexpr const char* kGarbagePrefix = "~";
// Heard live, the reading's loudness is measured in blocks of a hundredth of a second; a run of
// blocks this long, each at most a hundredth of the loudest block's power (-20 dB), is a pause:
// longer than the stops inside words, and quieter than their soft ends.
constexpr size_t kBlockSamples = kSampleRate / 100;
constexpr size_t kBlockMilliseconds = 10;
constexpr size_t kPauseMilliseconds = 100;
constexpr double kQuietShare = 0.01;

// PocketSphinx and its base library are loaded when a listener is first opened.
// clang-format off
#define SPHINX_CALLS(X) \
    X(ps_args) X(ps_init) X(ps_free) X(ps_add_word) X(ps_get_logmath) X(ps_set_fsg) \
    X(ps_set_search) X(ps_start_utt) X(ps_process_raw) X(ps_end_utt) X(ps_seg_iter) X(ps_seg_next) \
    X(ps_seg_word) X(ps_seg_frames)
// clang-format on
TOVALEEN_LATER_LIBRARY(SphinxCalls, Sphinx, TOVALEEN_POCKETSPHINX_SONAME, SPHINX_CALLS)
// clang-format off
#define SPHINX_BASE_CALLS(X) \
    X(cmd_ln_init) X(cmd_ln_free_r) X(cmd_ln_float_r) X(fsg_model_read) X(fsg_model_free)
// clang-format on
TOVALEEN_LATER_LIBRARY(SphinxBaseCalls, SphinxBase, TOVALEEN_SPHINXBASE_SONAME, SPHINX_BASE_CALLS)

struct ConfigFree {
    void operator()(cmd_ln_t* config) const { SphinxBase()->cmd_ln_free_r(config); }
};
struct FsgFree {
    void operator()(fsg_model_t* fsg) const { SphinxBase()->fsg_model_free(fsg); }
};
struct FileClose {
    void operator()(FILE* file) const { std::fclose(file); }
};

} // namespace

struct Listener::Decoder {
    std::unique_ptr<cmd_ln_t, ConfigFree> config;
    ps_decoder_t* ps = nullptr;
    ModelFiles model;
    std::string language = "en";
    Purpose purpose = Purpose::Score;
    std::vector<std::string> garbage; // the garbage loop's words, once added
    std::set<std::string> phones;
    unsigned pages = 0;     // each page's words get names of their own
    std::minstd_rand floor; // the noise floor's, begun again with each page

    ~Decoder() {
        if (ps)
            Sphinx()->ps_free(ps);
    }

    // Adds `name` with each pronunciation; false when the decoder takes none of them.
    bool AddWord(const std::string& name, const std::vector<std::string>& pronunciations) {
        int added = 0;
        for (const std::string& phones : pronunciations) {
            const std::string entry =
                added == 0 ? name : name + "(" + std::to_string(added + 1) + ")";
            if (Sphinx()->ps_add_word(ps, entry.c_str(), phones.c_str(), FALSE) >= 0)
                ++added;
        }
        return added > 0;
    }

    bool SetPage(const std::vector<std::string>& words, std::string& prefix);

    // Adds the words that sound `name`'s phones before and after each of its phones that a
    // near rival frees; returns which phones those are (none when a part can't be added).
    std::vector<bool> AddParts(const std::string& name, const std::string& pronunciation) {
        std::vector<std::string> sounds;
        std::istringstream in(pronunciation);
        for (std::string phone; in >> phone;)
            sounds.push_back(phone);
        const int n = static_cast<int>(sounds.size());
        // Freeing only consonants (accents differ most in vowels) found fewer near words. An
        // HH is a breath, which a garbage sound may fit better than the model's HH.
        std::vector<bool> freed(sounds.size());
        for (size_t k = 0; k < sounds.size(); ++k)
            freed[k] = sounds[k] != "HH";
        const auto joined = [&](int first, int end) {
            std::string text;
            for (int k = first; k < end; ++k)
                text += (text.empty() ? "" : " ") + sounds[static_cast<size_t>(k)];
            return text;
        };
        for (int part = 0; part < n; ++part)
            if (freed[static_cast<size_t>(part)] &&
                ((part > 0 &&
                  !AddWord(PartName(name, GrammarLabel::WordStart, part), {joined(0, part)})) ||
                 (part < n - 1 &&
                  !AddWord(PartName(name, GrammarLabel::WordEnd, part), {joined(part + 1, n)}))))
                return {};
        return freed;
    }
    static int Position(ps_seg_t* seg, const std::string& prefix, size_t count);

    // The samples with the noise floor under them.
    std::vector<int16_t> Floored(std::span<const int16_t> samples) {
        std::vector<int16_t> floored(samples.begin(), samples.end());
        for (int16_t& sample : floored) {
            const int hiss = static_cast<int>(floor() % (2 * kNoiseFloor + 1)) - kNoiseFloor;
            sample = static_cast<int16_t>(std::clamp(sample + hiss, -32768, 32767));
        }
        return floored;
    }

    void AddGarbage(const std::set<std::string>& dictionaryPhones) {
        if (!garbage.empty())
            return;
        phones = dictionaryPhones;
        for (const std::string& phone : phones) {
            const std::string name = kGarbagePrefix + phone;
            if (AddWord(name, {phone}))
                garbage.push_back(name);
        }
    }
};

Listener::Listener(std::unique_ptr<Decoder> decoder) : m_decoder(std::move(decoder)) {}

platform::Result<std::unique_ptr<Listener>> Listener::Open(const ModelFiles& model, Mode mode) {
    if (!Sphinx() || !SphinxBase())
        return platform::Failure{platform::LaterLibraryProblem(
            Sphinx() ? TOVALEEN_SPHINXBASE_SONAME : TOVALEEN_POCKETSPHINX_SONAME)};
    auto decoder = std::make_unique<Decoder>();
    decoder->model = model;
    const std::string acoustic = model.acoustic.string();
    // No dictionary is loaded whole: each page adds the few words it needs.
    decoder->config.reset(SphinxBase()->cmd_ln_init(
        nullptr, Sphinx()->ps_args(), TRUE, "-hmm", acoustic.c_str(), "-fsgusefiller", "yes",
        "-cmn", mode == Mode::Live ? "live" : "batch", "-remove_silence", "no", "-logfn",
        "/dev/null", nullptr));
    if (decoder->config)
        decoder->ps = Sphinx()->ps_init(decoder->config.get());
    if (!decoder->ps)
        return platform::Failure{"can't load the listening model in " + acoustic};
    return std::unique_ptr<Listener>(new Listener(std::move(decoder)));
}

void Listener::SetLanguage(std::string language) {
    m_decoder->language = std::move(language);
}

void Listener::SetPurpose(Purpose purpose) {
    m_decoder->purpose = purpose;
}

// Makes the grammar of `words` the decoder's search; false when it can't be made. The words
// are named after the page, `prefix` their names' common start.
bool Listener::Decoder::SetPage(const std::vector<std::string>& words, std::string& prefix) {
    const std::set<std::string> wanted(words.begin(), words.end());
    PageSounds sounds = LookUp(model.dictionary, wanted);
    AddGarbage(sounds.phones);
    for (const std::string& word : wanted)
        if (!word.empty() && !sounds.words.count(word)) {
            const std::string spelt = EspeakPronunciation(word, language, phones);
            if (!spelt.empty())
                sounds.words[word].push_back(spelt);
        }

    prefix = "p" + std::to_string(++pages) + "w";
    std::vector<std::string> names(words.size());
    std::vector<bool> pronounced(words.size(), false);
    std::vector<std::vector<bool>> rivalPhones(words.size());
    for (size_t i = 0; i < words.size(); ++i) {
        names[i] = prefix + std::to_string(i);
        const auto found = sounds.words.find(words[i]);
        pronounced[i] = found != sounds.words.end() && AddWord(names[i], found->second);
        if (pronounced[i])
            rivalPhones[i] = AddParts(names[i], found->second.front());
    }
    const std::string text =
        FsgText(PageGrammar(pronounced, static_cast<int>(garbage.size()), rivalPhones, purpose),
                names, garbage);

    std::unique_ptr<FILE, FileClose> in(fmemopen(const_cast<char*>(text.data()), text.size(), "r"));
    if (!in)
        return false;
    const float weight = static_cast<float>(SphinxBase()->cmd_ln_float_r(config.get(), "-lw"));
    std::unique_ptr<fsg_model_t, FsgFree> fsg(
        SphinxBase()->fsg_model_read(in.get(), Sphinx()->ps_get_logmath(ps), weight));
    return fsg && Sphinx()->ps_set_fsg(ps, kSearch, fsg.get()) >= 0 &&
           Sphinx()->ps_set_search(ps, kSearch) >= 0;
}

// The position among `count` words that a segment's word name gives, or -1 for a word of no
// page word (a pause, a garbage sound).
int Listener::Decoder::Position(ps_seg_t* seg, const std::string& prefix, size_t count) {
    const std::string_view name = Sphinx()->ps_seg_word(seg);
    if (name.compare(0, prefix.size(), prefix) != 0)
        return -1;
    size_t position = 0;
    const char* first = name.data() + prefix.size();
    const char* end = name.data() + name.size();
    // "p1w3(2)" is word 3 heard in its second pronunciation; "p1w3.a1" is a part of a rival.
    const auto [rest, error] = std::from_chars(first, end, position);
    if (error != std::errc() || position >= count || (rest != end && *rest != '('))
        return -1;
    return static_cast<int>(position);
}

std::vector<HeardWord> Listener::Listen(const std::vector<std::string>& words,
                                        const Recording& recording) {
    Decoder& d = *m_decoder;
    std::vector<HeardWord> heard(words.size());
    std::string prefix;
    if (!d.SetPage(words, prefix) || Sphinx()->ps_start_utt(d.ps) < 0)
        return heard;
    d.floor.seed(1);
    std::vector<int16_t> ended(recording.samples.begin(), recording.samples.end());
    ended.resize(ended.size() + kQuietAfterSamples, 0);
    const std::vector<int16_t> samples = d.Floored(ended);
    // The page is one utterance: the grammar's place is kept across every pause.
    Sphinx()->ps_process_raw(d.ps, samples.data(), samples.size(), FALSE, TRUE);
    Sphinx()->ps_end_utt(d.ps);

    for (ps_seg_t* seg = Sphinx()->ps_seg_iter(d.ps); seg; seg = Sphinx()->ps_seg_next(seg)) {
        const int position = Decoder::Position(seg, prefix, heard.size());
        if (position < 0)
            continue;
        int startFrame = 0, endFrame = 0;
        Sphinx()->ps_seg_frames(seg, &startFrame, &endFrame);
        // A later reading replaces an earlier one.
        heard[static_cast<size_t>(position)] = {true, startFrame / kFramesPerSecond,
                                                (endFrame + 1) / kFramesPerSecond};
    }
    return heard;
}

// What hearing live keeps between one batch of samples and the next.
namespace {
template <typename LiveState> void Measure(LiveState& live, std::span<const int16_t> samples) {
    for (const int16_t sample : samples) {
        live.blockSum += static_cast<double>(sample) * sample;
        if (++live.blockCount < kBlockSamples)
            continue;
        const double power = live.blockSum / static_cast<double>(live.blockCount);
        live.loudest = std::max(live.loudest, power);
        live.quietBlocks = power <= live.loudest * kQuietShare ? live.quietBlocks + 1 : 0;
        live.blockSum = 0;
        live.blockCount = 0;
    }
}
} // namespace

struct Listener::Live {
    std::string prefix;
    size_t words = 0;
    bool hearing = false; // an utterance is under way
    // The latest reading reported: its word and first and last frames. A segment that starts
    // later is a reading after it, unless it is the same reading with its frames revised.
    int lastWord = -1;
    int lastStart = -1;
    int lastEnd = -1;
    size_t samples = 0;        // given since Begin
    std::vector<int> reported; // the words Hear reported, in order
    // The loudness of the reading: each hundredth of a second's mean square, the loudest so
    // far, and how many of the latest were quiet against it.
    double blockSum = 0;
    size_t blockCount = 0;
    double loudest = 0;
    size_t quietBlocks = 0;
};

Listener::~Listener() {
    // An utterance heard live ends with the listener: the decoder frees its search's state then.
    if (m_live && m_live->hearing)
        Sphinx()->ps_end_utt(m_decoder->ps);
}

void Listener::Begin(const std::vector<std::string>& words) {
    Decoder& d = *m_decoder;
    if (!m_live)
        m_live = std::make_unique<Live>();
    Live& live = *m_live;
    if (live.hearing)
        Sphinx()->ps_end_utt(d.ps);
    live = Live{};
    live.words = words.size();
    live.hearing = d.SetPage(words, live.prefix) && Sphinx()->ps_start_utt(d.ps) >= 0;
    d.floor.seed(1);
}

std::vector<HeardAt> Listener::Hear(std::span<const int16_t> samples) {
    std::vector<HeardAt> heard;
    if (!m_live || !m_live->hearing || samples.empty())
        return heard;
    Decoder& d = *m_decoder;
    Live& live = *m_live;
    const std::vector<int16_t> floored = d.Floored(samples);
    Sphinx()->ps_process_raw(d.ps, floored.data(), floored.size(), FALSE, FALSE);
    live.samples += samples.size();
    Measure(live, samples);
    const double given = static_cast<double>(live.samples) / kSampleRate;
    // The best path so far, word by word: each segment that another follows has ended. The
    // iterator is one object, moved on in place, so a segment is read before the next.
    struct Segment {
        int position = -1;
        int start = 0;
        int end = 0;
    };
    std::vector<Segment> ended;
    std::optional<Segment> previous;
    for (ps_seg_t* seg = Sphinx()->ps_seg_iter(d.ps); seg; seg = Sphinx()->ps_seg_next(seg)) {
        if (previous)
            ended.push_back(*previous);
        Segment current;
        current.position = Decoder::Position(seg, live.prefix, live.words);
        Sphinx()->ps_seg_frames(seg, &current.start, &current.end);
        previous = current;
    }
    if (!previous)
        return heard;
    // The path's last segment runs to the newest frame, which the samples given so far end;
    // frames may be counted on from an earlier utterance, so times are taken back from it.
    const int newest = previous->end;
    // A pause after the path's last word ends it, though the recognizer has yet to place the
    // pause: it may take a pause for the end of the word's last sound for some tenths of a
    // second more, or, after a page's last word, for as long as the quiet lasts. Only the word
    // after the last one heard is taken so: a pause is no sign of a skip or a going back.
    if (live.quietBlocks * kBlockMilliseconds >= kPauseMilliseconds && previous->position >= 0 &&
        previous->position == live.lastWord + 1) {
        Segment paused = *previous;
        paused.end = std::max(
            paused.start, newest - static_cast<int>(live.quietBlocks * kBlockMilliseconds / 10));
        ended.push_back(paused);
    }
    for (const Segment& segment : ended)
        if (segment.position >= 0 && segment.start > live.lastStart &&
            !(segment.position == live.lastWord && segment.start <= live.lastEnd)) {
            heard.push_back({segment.position,
                             std::max(0.0, given - (newest - segment.end) / kFramesPerSecond)});
            live.reported.push_back(segment.position);
            live.lastWord = segment.position;
            live.lastStart = segment.start;
            live.lastEnd = segment.end;
        }
    return heard;
}

std::vector<int> Listener::End() {
    std::vector<int> takenBack;
    if (!m_live || !m_live->hearing)
        return takenBack;
    Decoder& d = *m_decoder;
    Live& live = *m_live;
    // A word is read when the best path over everything heard holds it, to wherever that path
    // has got, or the utterance's final result does: that one asks for the grammar's end, which
    // a reading left part-way never reaches, but it weighs a reading's last words best.
    std::set<int> read;
    for (ps_seg_t* seg = Sphinx()->ps_seg_iter(d.ps); seg; seg = Sphinx()->ps_seg_next(seg))
        read.insert(Decoder::Position(seg, live.prefix, live.words));
    Sphinx()->ps_end_utt(d.ps);
    live.hearing = false;
    for (ps_seg_t* seg = Sphinx()->ps_seg_iter(d.ps); seg; seg = Sphinx()->ps_seg_next(seg))
        read.insert(Decoder::Position(seg, live.prefix, live.words));
    for (const int word : live.reported)
        if (!read.count(word) &&
            std::find(takenBack.begin(), takenBack.end(), word) == takenBack.end())
            takenBack.push_back(word);
    return takenBack;
}

} // namespace listen
