#pragma once
// EPUB 3 Media Overlays: a SMIL document pairing fragments of the spine's documents with clips
// of audio files, read trusting nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "epub/Package.h"
#include "narration/Narration.h"
#include "platform/Result.h"

namespace epub {

// Beyond these an overlay is not one a picture book has.
inline constexpr size_t kMaxOverlayClips = 100000;
inline constexpr int kMaxOverlayDepth = 64;
// A clip's time is within a day.
inline constexpr double kMaxClockSeconds = 86400.0;

// One <par>: a fragment of a document and the clip of audio that speaks it.
struct OverlayClip {
    std::string text;          // the archive entry of the document
    std::string fragment;      // the id in it, without '#'; empty for the whole document
    std::string audio;         // the archive entry of the audio file
    double begin = 0;          // seconds into the audio
    std::optional<double> end; // none: to the audio's end
};

struct Overlay {
    std::vector<OverlayClip> clips; // in the overlay's order
    // Each <par> left out, and why ("par 3: its clip ends before it begins"), the first few.
    std::vector<std::string> dropped;
    size_t droppedCount = 0;
};

// A SMIL clock value in seconds: a full clock (0:00:29.268), a partial one (00:29.268) or a
// time count with an optional metric (29.268s, 1500ms, 0.5min, 1h, 29.268); none for anything
// else, a field out of range (a minute of 60) or a time past kMaxClockSeconds.
std::optional<double> ClockSeconds(std::string_view text);

// Reads the overlay document `bytes`, the archive entry `entry`: every <par> of its body, through
// any nesting of <seq>, with its <text src> and <audio src clipBegin clipEnd>, the sources
// resolved from `entry`. A <par> whose source lies outside the archive, whose times don't read
// or go backwards, or that lacks its text or audio, is left out and named. Fails for a document
// that is no SMIL, nested deeper than kMaxOverlayDepth or holding more than kMaxOverlayClips.
platform::Result<Overlay> ReadOverlay(const std::string& bytes, const std::string& entry);

// The times of a page's words from the clips that speak its document.
inline constexpr size_t kNoClip = static_cast<size_t>(-1);
struct PageClips {
    std::vector<narration::TimedWord> words; // one for each of the page's words
    std::vector<size_t> clip;                // the clip that timed each word, or kNoClip
    std::vector<std::string> dropped;        // clips not used, and why
};

// The audio file of the page: the one of the first clip of `overlay` for `document` whose
// fragment holds some of the page's words (`ids`, or all of them for a clip of the whole
// document); empty when none does.
std::string PageAudio(const std::vector<IdWords>& ids, size_t wordCount, const Overlay& overlay,
                      const std::string& document);

// Times `pageWords`, the words of a page from the document `document` and where its elements
// with an id lie among them, by the clips of `overlay` for that document whose fragment holds
// some of them. A word-level clip gives its word's times directly; a longer fragment's clip is
// shared among its words by their lengths, those timed already by a clip before passed over.
// A clip of a second audio file (not `audio`), one that starts before the clip before it ends
// or ends past `audioSeconds`, or whose words are all timed already, is left out with the
// reason.
PageClips TimePageWords(const std::vector<std::string>& pageWords, const std::vector<IdWords>& ids,
                        const Overlay& overlay, const std::string& document,
                        const std::string& audio, double audioSeconds);

} // namespace epub
