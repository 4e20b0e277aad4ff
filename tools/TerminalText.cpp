/*
 * Copies text from left to right, passing printable ASCII and whole UTF-8 characters through and
 * spelling out the remaining bytes as escapes. Shown chooses the case at each position and then
 * moves on by one byte or by the whole sequence, so every byte of the input is accounted for once.
 */
#include "tools/TerminalText.h"

#include <cstdio>

#include "tools/Json.h"

namespace tool {
namespace {

void AppendByteEscape(std::string& out, unsigned char byte) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02x", byte);
    out += escape;
}

bool IsControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

// U+0080 ... U+009F, the C1 controls, are C2 80 ... C2 9F in UTF-8.
bool IsC1InUtf8(std::string_view text, size_t i) {
    // No lower bound is tested for the second byte: Shown asks this only after Utf8SequenceLength
    // has found a character here, and a continuation byte is at least 0x80.
    return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
           static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

} // namespace

std::string Shown(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (IsControl(byte))
                AppendByteEscape(out, byte);
            else
                out += static_cast<char>(byte);
            ++i;
            continue;
        }
        const size_t length = Utf8SequenceLength(text, i);
        // Length 0 escapes a single byte and resumes at the next. C2 9B has length 2 and gives
        // "\xc2\x9b".
        if (length == 0 || IsC1InUtf8(text, i)) {
            for (size_t k = 0; k < (length ? length : 1); ++k)
                AppendByteEscape(out, static_cast<unsigned char>(text[i + k]));
            i += length ? length : 1;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

} // namespace tool
