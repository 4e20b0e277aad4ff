#pragma once
// Hears a page read aloud: which of its words were read, and when.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "listen/Grammar.h"
#include "listen/Model.h"
#include "listen/Recording.h"
#include "platform/Result.h"

namespace listen {

struct HeardWord {
    bool read = false;
    double start = 0; // seconds into the recording; meaningful only when read
    double end = 0;
};

// A word heard while the reading goes on: its position among the words heard for, and the
// end of its reading in seconds since hearing began.
struct HeardAt {
    int word = 0;
    double end = 0;
};

class Listener {
public:
    // How the recording comes: whole (a file, normalised over all of it) or live (as it is
    // spoken, normalised as it goes).
    enum class Mode { Whole, Live };

    // Loads the model, or says why it cannot be loaded.
    static platform::Result<std::unique_ptr<Listener>> Open(const ModelFiles& model,
                                                            Mode mode = Mode::Whole);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // For each word (spoken forms, see SpokenForm; in the caption's order) whether the
    // recording reads it, and when. The page is decoded as one utterance, whatever the pauses
    // in it. A word read more than once has the times of its last reading; an empty word or
    // one without a pronunciation is never read.
    std::vector<HeardWord> Listen(const std::vector<std::string>& words,
                                  const Recording& recording);

    // Hearing live, a Mode::Live listener's way: Begin starts hearing `words` (as for
    // Listen) with nothing heard yet, Hear takes the next samples and returns the words whose
    // reading has ended since, in the order read, each reading once. A reading is taken as
    // ended once the recognizer has moved on past it (to a pause or another word), or, for the
    // word after the last one reported, once the reading has gone quiet after it. Begin again
    // ends what was being heard.
    void Begin(const std::vector<std::string>& words);
    std::vector<HeardAt> Hear(std::span<const int16_t> samples);
    // Ends what is being heard and returns the words Hear reported since Begin that neither
    // the recognizer's best path over all of it nor its final result reads: guesses it took
    // back once it heard more.
    std::vector<int> End();

    // The language the model's dictionary is in, for espeak-ng ("en" unless told).
    void SetLanguage(std::string language);
    // What the pages are heard for (Purpose::Score unless told).
    void SetPurpose(Purpose purpose);

private:
    struct Decoder;
    struct Live;
    explicit Listener(std::unique_ptr<Decoder> decoder);
    std::unique_ptr<Decoder> m_decoder;
    std::unique_ptr<Live> m_live;
};

} // namespace listen
