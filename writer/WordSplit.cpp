/*
 * Cuts UTF-8 text into words in two ways: SplitWords parts it at the given separators alone, while
 * SplitWordsInEveryScript also uses ICU's word boundaries, so that scripts written without blanks
 * are parted too. The second cuts each ICU segment into pieces and feeds them in text order to a
 * RunSplitter, which decides whether a piece starts a word, joins the last one or waits for the
 * next. Its End must come after the last piece, or waiting punctuation is lost. Separators are
 * compared byte by byte in both, so they have to be ASCII.
 */
#include "writer/WordSplit.h"

#include <algorithm>
#include <memory>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

namespace bookwriter {
namespace {

struct CloseText {
    void operator()(UText* text) const { utext_close(text); }
};
struct CloseBreaks {
    void operator()(UBreakIterator* breaks) const { ubrk_close(breaks); }
};

// The code point at `at` (U+FFFD for bytes that are not UTF-8) and where the next one starts.
UChar32 CodePointAt(std::string_view text, size_t at, size_t* next = nullptr) {
    UChar32 codePoint = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    auto i = static_cast<int32_t>(at);
    U8_NEXT_OR_FFFD(bytes, i, length, codePoint);
    if (next)
        *next = static_cast<size_t>(i);
    return codePoint;
}

// The code point that ends text[0, end).
UChar32 CodePointBefore(std::string_view text, size_t end) {
    UChar32 codePoint = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    auto i = static_cast<int32_t>(end);
    U8_PREV_OR_FFFD(bytes, 0, i, codePoint);
    return codePoint;
}

// Scripts whose words stand side by side without a blank.
bool WrittenWithoutBlanks(UChar32 codePoint) {
    UErrorCode status = U_ZERO_ERROR;
    switch (uscript_getScript(codePoint, &status)) {
    case USCRIPT_HAN:
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_BOPOMOFO:
    case USCRIPT_THAI:
    case USCRIPT_LAO:
    case USCRIPT_KHMER:
    case USCRIPT_MYANMAR:
    case USCRIPT_TIBETAN:
    case USCRIPT_YI:
        return true;
    default:
        return false;
    }
}

bool PartsWords(UChar32 codePoint) {
    return u_isUWhiteSpace(codePoint) || u_iscntrl(codePoint) || codePoint == 0x2028 ||
           codePoint == 0x2029;
}

// Punctuation that opens what follows it.
bool Opens(UChar32 codePoint) {
    // Straight quotes look the same on both sides, so they count as opening here; a closing one
    // directly after a word never gets this far, as Punctuation attaches it first.
    const int8_t type = u_charType(codePoint);
    return type == U_START_PUNCTUATION || type == U_INITIAL_PUNCTUATION || codePoint == '"' ||
           codePoint == '\'' || codePoint == 0xBF || codePoint == 0xA1; // ¿ ¡
}

bool IsSymbol(UChar32 codePoint) {
    const int8_t type = u_charType(codePoint);
    return type == U_MATH_SYMBOL || type == U_CURRENCY_SYMBOL || type == U_MODIFIER_SYMBOL ||
           type == U_OTHER_SYMBOL;
}

// Appends the words of one run without separators to `words`.
class RunSplitter {
public:
    explicit RunSplitter(std::vector<std::string>& words) : m_words(words) {}

    // Pending punctuation outlives the gap, so "« Bonjour" becomes "«Bonjour".
    void Gap() { m_joinable = false; }

    void Word(std::string_view segment) {
        const UChar32 first = CodePointAt(segment, 0);
        // A word joins the last one only across punctuation with no gap: "well", "-", "known"
        // makes "well-known". Two word segments that touch stay apart, because ICU saw a boundary
        // there. While m_joinable is set, m_words has a last word and m_pending is empty, so
        // joining drops nothing.
        const bool joins = m_joinable && !m_lastWasWord && !WrittenWithoutBlanks(m_lastLetter) &&
                           !WrittenWithoutBlanks(first);
        if (joins)
            m_words.back() += segment;
        else
            m_words.push_back(m_pending + std::string(segment));
        m_pending.clear();
        m_joinable = true;
        m_lastWasWord = true;
        m_lastLetter = CodePointBefore(segment, segment.size());
    }

    void Punctuation(std::string_view segment) {
        if (!m_joinable && IsSymbol(CodePointAt(segment, 0))) {
            // A symbol between blanks is a word of its own ("2 + 2", "I ❤ you").
            m_words.push_back(m_pending + std::string(segment));
            m_pending.clear();
            m_joinable = true;
            m_lastWasWord = false;
            m_lastLetter = CodePointBefore(segment, segment.size());
        } else if (m_joinable) {
            // m_lastLetter keeps the letter before the punctuation, so that in "你好,abc" the comma
            // stays with "你好" and "abc" starts a new word.
            m_words.back() += segment;
            m_lastWasWord = false;
        } else if (!m_pending.empty() || m_words.empty() || Opens(CodePointAt(segment, 0))) {
            m_pending += segment;
        } else {
            m_words.back() += segment; // "Bonjour !"
        }
    }

    // Text of punctuation alone, such as "...", still gives one word; after other words, the
    // leftover goes onto the last.
    void End() {
        if (m_pending.empty())
            return;
        if (m_words.empty())
            m_words.push_back(m_pending);
        else
            m_words.back() += m_pending;
    }

private:
    std::vector<std::string>& m_words;
    std::string m_pending; // opening punctuation waiting for its word
    // Whether the last word touches the next piece, with no gap between them.
    bool m_joinable = false;
    bool m_lastWasWord = false;
    UChar32 m_lastLetter = 0;
};

} // namespace

std::vector<std::string> SplitWords(std::string_view text, std::string_view separators) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start <= text.size()) {
        // With no separator left, `end` is the text's length and `start` then passes it, ending
        // the loop. Empty runs are skipped: "a__b" parted at '_' gives "a" and "b".
        const size_t end = std::min(text.find_first_of(separators, start), text.size());
        if (end > start)
            words.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

std::vector<std::string> SplitWordsInEveryScript(std::string_view text,
                                                 std::string_view separators) {
    std::vector<std::string> words;
    RunSplitter splitter(words);
    // ICU calls do nothing when handed a failed status, so one check after the opening calls
    // covers them both.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, CloseText> utext(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
    std::unique_ptr<UBreakIterator, CloseBreaks> breaks(
        ubrk_open(UBRK_WORD, "", nullptr, 0, &status));
    if (U_SUCCESS(status))
        ubrk_setUText(breaks.get(), utext.get(), &status);
    if (U_FAILURE(status)) // ICU without its data: words part at blanks only
        return SplitWords(text, std::string(separators) + " \t\r\n\f\v");
    // For a UText over UTF-8 the boundaries are byte offsets, so they index `text` directly.
    for (int32_t start = ubrk_first(breaks.get()), end = ubrk_next(breaks.get()); end != UBRK_DONE;
         start = end, end = ubrk_next(breaks.get())) {
        // The status belongs to the boundary just reached, and so to the segment that ends at
        // `end`; values below the limit mark blanks and punctuation.
        const bool word = ubrk_getRuleStatus(breaks.get()) >= UBRK_WORD_NONE_LIMIT;
        // A segment may hold separators: ICU keeps "a:b" as one word.
        size_t from = static_cast<size_t>(start);
        while (from < static_cast<size_t>(end)) {
            size_t to = from;
            bool parts = false;
            while (to < static_cast<size_t>(end)) {
                size_t next = to;
                const UChar32 codePoint = CodePointAt(text, to, &next);
                const bool isSeparator =
                    separators.find(text[to]) != std::string_view::npos || PartsWords(codePoint);
                // The first code point settles whether the piece is separators or text, and the
                // piece runs until that changes. With ':' as separator, "a:b" gives Word, Gap,
                // Word, and so two words.
                if (to == from)
                    parts = isSeparator;
                else if (isSeparator != parts)
                    break;
                to = std::min(next, static_cast<size_t>(end));
            }
            const std::string_view piece = text.substr(from, to - from);
            if (parts)
                splitter.Gap();
            else if (word)
                splitter.Word(piece);
            else
                splitter.Punctuation(piece);
            from = to;
        }
    }
    splitter.End();
    return words;
}

} // namespace bookwriter
