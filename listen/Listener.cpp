#include "listen/Listener.h"

#include <charconv>
#include <cstdio>
#include <set>

#include <pocketsphinx.h>

#include "listen/Grammar.h"
#include "listen/Pronunciations.h"

namespace listen {
namespace {

constexpr const char* kSearch = "page";
constexpr double kFramesPerSecond = 100.0;
// The garbage loop's sounds are named with a character no dictionary word starts with.
constexpr const char* kGarbagePrefix = "~";

struct ConfigFree {
    void operator()(cmd_ln_t* config) const { cmd_ln_free_r(config); }
};
struct FsgFree {
    void operator()(fsg_model_t* fsg) const { fsg_model_free(fsg); }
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
    std::vector<std::string> garbage; // the garbage loop's words, once added
    std::set<std::string> phones;
    unsigned pages = 0; // each page's words get names of their own

    ~Decoder() {
        if (ps)
            ps_free(ps);
    }

    // Adds `name` with each pronunciation; false when the decoder takes none of them.
    bool AddWord(const std::string& name, const std::vector<std::string>& pronunciations) {
        int added = 0;
        for (const std::string& phones : pronunciations) {
            const std::string entry =
                added == 0 ? name : name + "(" + std::to_string(added + 1) + ")";
            if (ps_add_word(ps, entry.c_str(), phones.c_str(), FALSE) >= 0)
                ++added;
        }
        return added > 0;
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

Listener::~Listener() = default;

platform::Result<std::unique_ptr<Listener>> Listener::Open(const ModelFiles& model) {
    auto decoder = std::make_unique<Decoder>();
    decoder->model = model;
    const std::string acoustic = model.acoustic.string();
    // No dictionary is loaded whole: each page adds the few words it needs.
    decoder->config.reset(cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustic.c_str(),
                                      "-fsgusefiller", "yes", "-cmn", "batch", "-remove_silence",
                                      "no", "-logfn", "/dev/null", nullptr));
    if (decoder->config)
        decoder->ps = ps_init(decoder->config.get());
    if (!decoder->ps)
        return platform::Failure{"can't load the listening model in " + acoustic};
    return std::unique_ptr<Listener>(new Listener(std::move(decoder)));
}

void Listener::SetLanguage(std::string language) {
    m_decoder->language = std::move(language);
}

std::vector<HeardWord> Listener::Listen(const std::vector<std::string>& words,
                                        const Recording& recording) {
    Decoder& d = *m_decoder;
    std::vector<HeardWord> heard(words.size());
    const std::set<std::string> wanted(words.begin(), words.end());
    PageSounds sounds = LookUp(d.model.dictionary, wanted);
    d.AddGarbage(sounds.phones);
    for (const std::string& word : wanted)
        if (!word.empty() && !sounds.words.count(word)) {
            const std::string phones = EspeakPronunciation(word, d.language, d.phones);
            if (!phones.empty())
                sounds.words[word].push_back(phones);
        }

    const std::string prefix = "p" + std::to_string(++d.pages) + "w";
    std::vector<std::string> names(words.size());
    std::vector<bool> pronounced(words.size(), false);
    for (size_t i = 0; i < words.size(); ++i) {
        names[i] = prefix + std::to_string(i);
        const auto found = sounds.words.find(words[i]);
        pronounced[i] = found != sounds.words.end() && d.AddWord(names[i], found->second);
    }
    const std::string text =
        FsgText(PageGrammar(pronounced, static_cast<int>(d.garbage.size())), names, d.garbage);

    std::unique_ptr<FILE, FileClose> in(fmemopen(const_cast<char*>(text.data()), text.size(), "r"));
    if (!in)
        return heard;
    const float weight = cmd_ln_float32_r(d.config.get(), "-lw");
    std::unique_ptr<fsg_model_t, FsgFree> fsg(
        fsg_model_read(in.get(), ps_get_logmath(d.ps), weight));
    if (!fsg || ps_set_fsg(d.ps, kSearch, fsg.get()) < 0 || ps_set_search(d.ps, kSearch) < 0)
        return heard;

    if (ps_start_utt(d.ps) < 0)
        return heard;
    // The page is one utterance: the grammar's place is kept across every pause.
    ps_process_raw(d.ps, recording.samples.data(), recording.samples.size(), FALSE, TRUE);
    ps_end_utt(d.ps);

    for (ps_seg_t* seg = ps_seg_iter(d.ps); seg; seg = ps_seg_next(seg)) {
        const std::string_view name = ps_seg_word(seg);
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        size_t position = 0;
        const char* first = name.data() + prefix.size();
        if (std::from_chars(first, name.data() + name.size(), position).ec != std::errc() ||
            position >= heard.size())
            continue;
        int startFrame = 0, endFrame = 0;
        ps_seg_frames(seg, &startFrame, &endFrame);
        // A later reading replaces an earlier one.
        heard[position] = {true, startFrame / kFramesPerSecond, (endFrame + 1) / kFramesPerSecond};
    }
    return heard;
}

} // namespace listen
