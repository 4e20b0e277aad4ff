#pragma once
// Hears a page read aloud: which of its words were read, and when.

#include <memory>
#include <string>
#include <vector>

#include "listen/Model.h"
#include "listen/Recording.h"
#include "platform/Result.h"

namespace listen {

struct HeardWord {
    bool read = false;
    double start = 0; // seconds into the recording; meaningful only when read
    double end = 0;
};

class Listener {
public:
    // Loads the model, or says why it cannot be loaded.
    static platform::Result<std::unique_ptr<Listener>> Open(const ModelFiles& model);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // For each word (spoken forms, see SpokenForm; in the caption's order) whether the
    // recording reads it, and when. The page is decoded as one utterance, whatever the pauses
    // in it. A word read more than once has the times of its last reading; an empty word or
    // one without a pronunciation is never read.
    std::vector<HeardWord> Listen(const std::vector<std::string>& words,
                                  const Recording& recording);

    // The language the model's dictionary is in, for espeak-ng ("en" unless told).
    void SetLanguage(std::string language);

private:
    struct Decoder;
    explicit Listener(std::unique_ptr<Decoder> decoder);
    std::unique_ptr<Decoder> m_decoder;
};

} // namespace listen
