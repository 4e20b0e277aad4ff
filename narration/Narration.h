#pragma once
// A person's narration of a book's pages, kept beside the book: `kite.ubk` keeps
// `kite.narration/`, holding each narrated page's recording and a small text file of the times
// of its words, `page-N.txt`. The book file itself never changes.
//
// The times file, UTF-8 text, a line each, LF or CR LF:
//
//     tovaleen narration 1
//     audio page-3-1.flac
//     seconds 4.520
//     0.310 0.620 The
//     0.620 0.900 red
//     ...
//
// The first line names the format; `audio` names the recording, a file of the folder itself;
// `seconds` is its length. Then one line a caption word, in the caption's order: its start and
// end in seconds into the recording, then the word as the caption writes it. The words are the
// caption's words that are read aloud (punctuation alone is passed over, as Read Along passes
// it).

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "listen/Listener.h"
#include "platform/Result.h"

namespace narration {

// Bounds beyond which a times file is not one: a page is read in minutes, in a few hundred words.
inline constexpr size_t kMaxTimesBytes = 1 << 20;
inline constexpr size_t kMaxWords = 10000;
inline constexpr double kMaxSeconds = 600.0;
// How far a word's end may lie past the recording's length, for the rounding of times and of
// the length a compressed file's header gives.
inline constexpr double kLengthSlack = 0.05;

struct TimedWord {
    std::string word; // as the caption writes it
    double start = 0; // seconds into the recording
    double end = 0;
};

struct PageNarration {
    std::string audio; // the recording's file name in the narration folder
    double seconds = 0;
    std::vector<TimedWord> words;
};

// Reads a times file, trusting nothing: every line, number and name is checked; the times must
// be finite, each word's end not before its start, each word's start not before the end of the
// word before, and all of them within the recording's length. The reason names the line.
platform::Result<PageNarration> ParseTimes(std::string_view text);

// The times file of a narration that ParseTimes reads back (times to the millisecond).
std::string TimesText(const PageNarration& narration);

// True for a name that stays in the folder: no separator, not "." or "..", no leading dot, no
// control character, at most 255 bytes.
bool IsFolderName(std::string_view name);

// Times for `words` said one after another within [from, to] when only the span is known (a
// sentence's clip, a gap between words heard): each takes a share by its length in bytes.
std::vector<TimedWord> SpreadByLength(const std::vector<std::string>& words, double from,
                                      double to);

// A recording in which fewer of the page's words than this share are found is taken for a
// reading of another page.
inline constexpr int kFoundPercent = 60;

// A page's words timed in a person's recording of it, as the listening engine heard them.
struct TimedPage {
    std::vector<TimedWord> words;
    std::vector<bool> found; // each word's: heard in the caption's order
    int foundCount = 0;
    // Whether the recording holds the page's words: kFoundPercent of them found.
    bool Holds() const;
};

// The words' times in a recording `seconds` long: each word heard in order keeps its own; a
// word not heard, or heard out of order (a phrase read again), is placed between its
// neighbours, shared by length. `shown` are the words as the caption writes them, `spoken` as
// the engine heard for them, `heard` what it heard.
TimedPage TimeWords(const std::vector<std::string>& shown, const std::vector<std::string>& spoken,
                    const std::vector<listen::HeardWord>& heard, double seconds);

// Gives each word not `timed` a time between its neighbours' (within [from, to] for a run at
// either end), a run of them sharing the gap by their lengths (SpreadByLength). With no word
// timed, all of them share [from, to].
void PlaceBetween(std::vector<TimedWord>& words, const std::vector<bool>& timed, double from,
                  double to);

// The caption's words that are read aloud, as the caption writes them.
std::vector<std::string> NarratedWords(const std::vector<std::string>& captionWords);
// The same, with the words as the listening engine hears for them and their places among the
// caption's words.
struct ReadWords {
    std::vector<std::string> shown;
    std::vector<std::string> spoken;
    std::vector<int> positions;
};
ReadWords WordsReadAloud(const std::vector<std::string>& captionWords);

// `kite.narration` beside `kite.ubk`.
std::filesystem::path FolderOf(const std::filesystem::path& book);
// "page-N.txt".
std::string TimesName(int page);

// A page's narration as the reader plays it.
struct PageAudio {
    std::filesystem::path audio; // the recording's file
    double seconds = 0;
    std::vector<TimedWord> words;
};

enum class PageState { Narrated, NotNarrated, Unusable };

struct LoadedPage {
    PageState state = PageState::NotNarrated;
    PageAudio audio;    // when Narrated
    std::string reason; // when Unusable: why the page stays silent
};

// Page `page` (from 1) of `book` whose caption's narrated words are `words`: its recording and
// word times, or why they can't be used (a times file that doesn't read, a recording missing,
// unreadable, not a file of the folder, or shorter than the times, words that aren't the
// caption's). A page without a times file is simply not narrated.
LoadedPage LoadPage(const std::filesystem::path& book, int page,
                    const std::vector<std::string>& words);

// The pages (from 1) that have a times file, in order; a folder missing gives none.
std::vector<int> NarratedPages(const std::filesystem::path& book);

// The length in seconds of the sound file, or why it can't be read as one.
platform::Result<double> AudioSeconds(const std::filesystem::path& file);

// Stores `recording` (a sound file, copied into the folder under a name of its own) and the
// times of `words` as page `page`'s narration, each through a temporary file then a rename, the
// times file last, so that the page has its old narration or its new one whole. The folder is
// made when missing; the page's earlier recording is removed once the new times are in place.
platform::Outcome SavePage(const std::filesystem::path& book, int page,
                           const std::filesystem::path& recording, double seconds,
                           const std::vector<TimedWord>& words);

// Takes page `page`'s narration away: its times file, then its recording. Done, too, when the
// page had none.
platform::Outcome ClearPage(const std::filesystem::path& book, int page);

// Copies the narration of the pages of `from` to `to`: page from.page becomes page to.page.
// Pages that aren't usable are left out; the reason of each is given back.
struct PageMove {
    int from = 0;
    int to = 0;
    std::vector<std::string> words; // the page's narrated words, as LoadPage takes them
};
std::vector<std::string> CopyPages(const std::filesystem::path& from,
                                   const std::filesystem::path& to,
                                   const std::vector<PageMove>& pages);

// After `book` is written again with pages in another order (Make a Book's save, make
// --force), each page's narration follows its caption: page j takes the narration stored for
// another page whose words are `pageWords[j - 1]` (the new page's narrated words), unless its
// own narration is for its words already. A narration that moved and that no page took over is
// taken away; every other one stays where it was. The moves made, as (from, to).
std::vector<std::pair<int, int>>
FollowCaptions(const std::filesystem::path& book,
               const std::vector<std::vector<std::string>>& pageWords);

} // namespace narration
