/*
 * Turns a Media Overlay's SMIL into a flat list of clips, then turns those clips into start and
 * end times for the words of one page. ReadOverlay comes first and fails only when the document as
 * a whole can't be used; a single bad par is dropped with a reason. PageAudio then picks the one
 * audio file a page follows, and TimePageWords needs that name and the file's length. It goes
 * through the clips in document order, moving forward only, both in the words and in the audio.
 */
#include "epub/Overlay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <libxml/tree.h>
#include <map>

#include "epub/Markup.h"
#include "epub/Package.h"

namespace epub {
namespace {

// Caps the reasons kept, not the clips dropped: a broken overlay could otherwise fill the warnings
// with thousands of lines.
constexpr size_t kMaxDroppedNamed = 10;
constexpr size_t kMaxClockBytes = 32;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                             text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                             text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool IsDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Digits, and a fraction after a point or not.
std::optional<double> Decimal(std::string_view text) {
    const size_t point = text.find('.');
    // Both sides of the point need digits, so "5." and ".5" are refused. The check also keeps out
    // signs, exponents and "inf", which from_chars would read.
    if (!IsDigits(text.substr(0, point)) ||
        (point != std::string_view::npos && !IsDigits(text.substr(point + 1))))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A clock's minutes or seconds field: two digits, below 60.
std::optional<double> ClockField(std::string_view text, bool fraction) {
    const size_t whole = fraction ? text.find('.') : std::string_view::npos;
    // The whole part must be two digits even with a fraction: "05.25" passes, "5.25" doesn't.
    if (text.substr(0, whole).size() != 2)
        return std::nullopt;
    const std::optional<double> value = fraction ? Decimal(text) : Decimal(text.substr(0, 2));
    if (!value || *value >= 60 || (!fraction && text.size() != 2))
        return std::nullopt;
    return value;
}

// Reads "MM:SS" or "H:MM:SS", the last field with a fraction or not: "02:03.5" is 123.5 and
// "1:02:03.5" is 3723.5. The text must hold a colon, which ClockSeconds checks before calling. A
// third colon ends up in the seconds field and is refused there.
std::optional<double> Clock(std::string_view text) {
    const size_t first = text.find(':');
    const size_t second = text.find(':', first + 1);
    double seconds = 0;
    if (second == std::string_view::npos) {
        const auto minutes = ClockField(text.substr(0, first), false);
        const auto rest = ClockField(text.substr(first + 1), true);
        if (!minutes || !rest)
            return std::nullopt;
        seconds = *minutes * 60 + *rest;
    } else {
        const std::string_view hoursText = text.substr(0, first);
        // Hours may have any number of digits but no fraction, which Decimal alone would let
        // through.
        const auto hours = IsDigits(hoursText) ? Decimal(hoursText) : std::nullopt;
        const auto minutes = ClockField(text.substr(first + 1, second - first - 1), false);
        const auto rest = ClockField(text.substr(second + 1), true);
        if (!hours || !minutes || !rest)
            return std::nullopt;
        seconds = *hours * 3600 + *minutes * 60 + *rest;
    }
    return seconds;
}

std::optional<double> TimeCount(std::string_view text) {
    // "ms" must stand before "s": "250ms" would otherwise match "s" and leave "250m", which is no
    // number. A count without a metric is in seconds.
    constexpr struct {
        std::string_view metric;
        double seconds;
    } kMetrics[] = {{"ms", 0.001}, {"min", 60}, {"h", 3600}, {"s", 1}};
    for (const auto& metric : kMetrics)
        if (text.size() > metric.metric.size() &&
            text.substr(text.size() - metric.metric.size()) == metric.metric) {
            const auto count = Decimal(text.substr(0, text.size() - metric.metric.size()));
            return count ? std::optional<double>(*count * metric.seconds) : std::nullopt;
        }
    return Decimal(text);
}

// Text and comment nodes between the elements are passed over, and a null parent gives an empty
// list. The nodes still belong to the XML document.
std::vector<xmlNode*> Elements(xmlNode* parent) {
    std::vector<xmlNode*> found;
    for (xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            found.push_back(child);
    return found;
}

xmlNode* FirstElement(xmlNode* parent, std::string_view name) {
    for (xmlNode* child : Elements(parent))
        if (LocalName(child) == name)
            return child;
    return nullptr;
}

class OverlayReader {
public:
    explicit OverlayReader(const std::string& entry) : m_entry(entry) {}

    // Every <par> below `parent`, through nested <seq>; false past the bounds.
    bool Walk(xmlNode* parent, int depth) {
        // The body is depth 0 and each nested seq adds one, so the bound also limits the
        // recursion.
        if (depth > kMaxOverlayDepth) {
            m_problem = "nested deeper than " + std::to_string(kMaxOverlayDepth);
            return false;
        }
        for (xmlNode* child : Elements(parent)) {
            const std::string name = LocalName(child);
            if (name == "seq" && !Walk(child, depth + 1))
                return false;
            if (name != "par")
                continue;
            // Counted before the par is read, because Drop names it by this number. Dropped pars
            // count towards the bound too.
            if (++m_pars > kMaxOverlayClips) {
                m_problem = "more than " + std::to_string(kMaxOverlayClips) + " clips";
                return false;
            }
            Par(child);
        }
        return true;
    }

    // Complete only once Walk has returned true.
    Overlay overlay;
    // Worded to finish the sentence "the overlay is ..." in ReadOverlay.
    std::string m_problem;

private:
    void Drop(const std::string& why) {
        if (overlay.dropped.size() < kMaxDroppedNamed)
            overlay.dropped.push_back("par " + std::to_string(m_pars) + ": " + why);
        ++overlay.droppedCount;
    }

    // Adds either one clip or one dropped reason, so a faulty par never leaves a half-filled clip
    // behind.
    void Par(xmlNode* par) {
        xmlNode* text = FirstElement(par, "text");
        xmlNode* audio = FirstElement(par, "audio");
        if (!text || !audio)
            return Drop(text ? "it has no audio" : "it has no text");
        OverlayClip clip;
        const std::string textSrc = Attribute(text, "src");
        clip.text = ResolveHref(m_entry, textSrc);
        // "page.xhtml#w3" gives "w3", taken as written. Without a '#' the fragment stays empty,
        // which ClipWords reads as the whole document.
        if (const size_t hash = textSrc.find('#'); hash != std::string::npos)
            clip.fragment = textSrc.substr(hash + 1);
        clip.audio = ResolveHref(m_entry, Attribute(audio, "src"));
        if (clip.text.empty() || clip.audio.empty())
            return Drop("its source lies outside the EPUB");
        const std::string begin = Attribute(audio, "clipBegin");
        const std::string end = Attribute(audio, "clipEnd");
        if (!begin.empty()) {
            const auto seconds = ClockSeconds(begin);
            if (!seconds)
                return Drop("its clipBegin is no clock value");
            clip.begin = *seconds;
        }
        // Without a clipEnd the end stays unset, and TimePageWords runs the clip to the end of the
        // audio.
        if (!end.empty()) {
            clip.end = ClockSeconds(end);
            if (!clip.end)
                return Drop("its clipEnd is no clock value");
            if (*clip.end < clip.begin)
                return Drop("its clip ends before it begins");
        }
        overlay.clips.push_back(std::move(clip));
    }

    // A reference, so the entry's name must outlive the reader.
    const std::string& m_entry;
    size_t m_pars = 0;
};

// The words each clip of the document may time: by its fragment's id (the first element of
// an id counts), or all of them for a clip of the whole document; none when the page holds no
// words of the fragment.
class ClipWords {
public:
    ClipWords(const std::vector<IdWords>& ids, size_t wordCount) : m_wordCount(wordCount) {
        // emplace leaves an id already in the map alone, which is what makes the first element
        // count.
        for (const IdWords& id : ids)
            m_ids.emplace(id.id, std::make_pair(id.first, id.end));
    }
    std::optional<std::pair<size_t, size_t>> Of(const OverlayClip& clip) const {
        if (clip.fragment.empty())
            return std::make_pair(size_t{0}, m_wordCount);
        const auto found = m_ids.find(clip.fragment);
        if (found == m_ids.end())
            return std::nullopt;
        return found->second;
    }

private:
    std::map<std::string, std::pair<size_t, size_t>> m_ids;
    size_t m_wordCount;
};

} // namespace

std::string PageAudio(const std::vector<IdWords>& ids, size_t wordCount, const Overlay& overlay,
                      const std::string& document) {
    const ClipWords words(ids, wordCount);
    // The word count is tested because a clip of the whole document would otherwise match a page
    // without words.
    for (const OverlayClip& clip : overlay.clips)
        if (clip.text == document && wordCount > 0 && words.Of(clip))
            return clip.audio;
    return {};
}

// The words and clip lists of the result run parallel to pageWords. A word no clip reaches keeps
// the times 0 and 0, and kNoClip tells it from a word timed at the start.
PageClips TimePageWords(const std::vector<std::string>& pageWords, const std::vector<IdWords>& ids,
                        const Overlay& overlay, const std::string& document,
                        const std::string& audio, double audioSeconds) {
    PageClips page;
    page.clip.assign(pageWords.size(), kNoClip);
    for (const std::string& word : pageWords)
        page.words.push_back({word, 0, 0});
    const ClipWords clipWords(ids, pageWords.size());
    size_t next = 0; // the first word no clip has timed yet
    double lastEnd = 0;
    // The number is the clip's place among the clips kept, which falls behind the par numbers once
    // the reader has dropped one.
    const auto drop = [&](size_t clip, const std::string& why) {
        if (page.dropped.size() < kMaxDroppedNamed)
            page.dropped.push_back("clip " + std::to_string(clip + 1) + ": " + why);
    };
    for (size_t i = 0; i < overlay.clips.size() && !pageWords.empty(); ++i) {
        const OverlayClip& clip = overlay.clips[i];
        const auto range = clip.text == document ? clipWords.Of(clip) : std::nullopt;
        if (!range)
            continue;
        if (clip.audio != audio) {
            drop(i, "it names a second audio file for the page");
            continue;
        }
        const double end = clip.end.value_or(audioSeconds);
        // Touching clips are fine: after an end at 4.2, a start at 4.2 passes and 4.1 is dropped.
        // A dropped clip leaves lastEnd alone, so it doesn't block those after it.
        if (clip.begin < lastEnd) {
            drop(i, "it starts before the clip before it ends");
            continue;
        }
        // Only the end is given slack, for a clipEnd slightly past the audio's measured length.
        if (clip.begin > audioSeconds || end > audioSeconds + narration::kLengthSlack) {
            drop(i, "it ends after the audio");
            continue;
        }
        // Cuts off what the slack let through. The start is within the audio by now, so the clip
        // can't end before it begins.
        const double clipEnd = std::min(end, audioSeconds);
        // Skips words an earlier clip has timed: with next at 4, a fragment of words 3 to 5 times
        // only 4 and 5.
        const size_t first = std::max(range->first, next);
        if (first >= range->second) {
            // A word parted between elements ("kit<span>e</span>") is spoken by both clips.
            if (next > 0 && range->second == next && page.clip[next - 1] != kNoClip) {
                // If "kit" runs from 2.0 to 2.3 and "e" to 2.5, the word runs from 2.0 to 2.5 and
                // keeps the first clip's index.
                page.words[next - 1].end = clipEnd;
                lastEnd = clipEnd;
            } else {
                drop(i, "its words are timed already");
            }
            continue;
        }
        const std::vector<std::string> fragment(pageWords.begin() + static_cast<long>(first),
                                                pageWords.begin() +
                                                    static_cast<long>(range->second));
        const std::vector<narration::TimedWord> spread =
            narration::SpreadByLength(fragment, clip.begin, clipEnd);
        // The spread counts from the fragment's first word, hence the offset. Words with the same
        // clip index share that clip's span.
        for (size_t w = 0; w < spread.size(); ++w) {
            page.words[first + w] = spread[w];
            page.clip[first + w] = i;
        }
        // Words jumped over on the way here stay untimed: a later clip that goes back to them is
        // dropped.
        next = range->second;
        lastEnd = clipEnd;
    }
    return page;
}

// A colon decides between the two notations. The size limit applies after trimming, and a value
// above kMaxClockSeconds is refused like a malformed one.
std::optional<double> ClockSeconds(std::string_view text) {
    text = Trimmed(text);
    if (text.empty() || text.size() > kMaxClockBytes)
        return std::nullopt;
    const std::optional<double> seconds =
        text.find(':') != std::string_view::npos ? Clock(text) : TimeCount(text);
    if (!seconds || !std::isfinite(*seconds) || *seconds > kMaxClockSeconds)
        return std::nullopt;
    return seconds;
}

platform::Result<Overlay> ReadOverlay(const std::string& bytes, const std::string& entry) {
    const platform::Result<Document> document = ParseXml(bytes);
    if (!document.ok())
        return platform::Failure{entry + ": " + document.reason()};
    // The nodes live in the parsed document, so it has to stay in scope until the walk is over.
    xmlNode* root = RootOf(document.value().get());
    if (!root || LocalName(root) != "smil")
        return platform::Failure{entry + ": not a SMIL document"};
    xmlNode* body = FirstElement(root, "body");
    if (!body)
        return platform::Failure{entry + ": the overlay has no body"};
    OverlayReader reader(entry);
    if (!reader.Walk(body, 0))
        return platform::Failure{entry + ": the overlay is " + reader.m_problem};
    // The overlay is a member of the reader, so without the move it would be copied.
    return std::move(reader.overlay);
}

} // namespace epub
