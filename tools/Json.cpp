/*
 * Turns raw 8-bit text into a quoted JSON string. JsonString walks the bytes once and picks a form
 * for each; for a byte of 0x80 or more it asks Utf8SequenceLength, whose answer is both the
 * verdict and the number of bytes to copy. Neither function keeps state between calls.
 */
#include "tools/Json.h"

#include <cstdio>

namespace tool {

// The caller must pass i below text.size(), since the lead byte is read before any length check.
size_t Utf8SequenceLength(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length;
    unsigned int codePoint;
    // 0xC0 and 0xC1 could only begin overlong forms, so leaving them out here spares two-byte
    // sequences the overlong test below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: C3 BF gives 3, then 3 << 6 | 0x3F = 0xFF.
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
    }
    const bool overlong =
        (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (overlong || surrogate || codePoint > 0x10FFFF)
        return 0;
    return length;
}

namespace {

// A JSON escape for a control character.
void AppendEscape(std::string& out, unsigned char byte) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", byte);
    out += escape;
}

} // namespace

std::string JsonString(std::string_view bytes) {
    std::string out = "\"";
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char ch = static_cast<unsigned char>(bytes[i]);
        if (ch == '"') {
            out += "\\\"";
        } else if (ch == '\\') {
            out += "\\\\\\\\"; // the string's two backslashes
        } else if (ch == '\n') {
            out += "\\n";
        } else if (ch == '\r') {
            out += "\\r";
        } else if (ch == '\t') {
            out += "\\t";
        } else if (ch < 0x20 || ch == 0x7F) {
            AppendEscape(out, ch);
        } else if (ch < 0x80) {
            out += static_cast<char>(ch);
        } else if (size_t length = Utf8SequenceLength(bytes, i)) {
            out.append(bytes.substr(i, length));
            i += length;
            continue;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\\\x%02x", ch); // the string's "\xNN"
            out += escape;
        }
        // One byte is consumed, so a broken sequence is tried again from its next byte: E2 41
        // gives \xe2 and then A.
        ++i;
    }
    out += '"';
    return out;
}

} // namespace tool
