/*
 * Searches, cuts, changes the case of and formats a byte string. Positions and counts are ints and
 * are clamped to the text before they reach std::string, so none of them throws; Left, Right and
 * the short Mid all end in the two-argument Mid.
 */
#include "platform/String.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

int CString::Find(char ch, int start) const {
    if (start < 0)
        start = 0;
    if (start >= GetLength())
        return -1;
    size_t pos = m_text.find(ch, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* sub, int start) const {
    if (start < 0)
        start = 0;
    // Unlike the search for a character, this one admits start == length, where an empty `sub` is
    // still found.
    if (start > GetLength())
        return -1;
    size_t pos = m_text.find(sub ? sub : "", static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

CString CString::Mid(int first) const {
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    first = std::clamp(first, 0, GetLength());
    // Clamped after `first`, to what remains: on "hello", Mid(3, 10) becomes Mid(3, 2), "lo".
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const {
    return Mid(0, count);
}

CString CString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

// Case changes touch ASCII letters only, so the result never depends on the process locale.
CString& CString::MakeLower() {
    for (char& ch : m_text)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return *this;
}

CString& CString::MakeUpper() {
    for (char& ch : m_text)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return *this;
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    // Measuring uses up an argument list, so it gets a copy.
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) {
        m_text.clear();
    } else {
        std::string text(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(length));
        // Replaced last, so the arguments may point into this string's own text.
        m_text = std::move(text);
    }
    va_end(args);
}
