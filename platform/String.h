#pragma once
// 8-bit text, held as bytes and never converted.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"
#include "platform/Types.h"

class CString {
public:
    CString() = default;
    CString(const char* text) : m_text(text ? text : "") {}
    CString(const char* text, int length) : m_text(text, length > 0 ? length : 0) {}
    CString(std::string text) : m_text(std::move(text)) {}
    CString(std::string_view text) : m_text(text) {}
    CString(char ch, int repeat = 1) : m_text(repeat > 0 ? repeat : 0, ch) {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    char GetAt(int index) const { return m_text.at(static_cast<size_t>(index)); }
    char operator[](int index) const { return GetAt(index); }

    // Position of the first occurrence at or after start, or -1.
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int Find(const CString& sub, int start = 0) const { return Find(sub.GetString(), start); }

    // Substrings; out-of-range arguments are clamped to the text, as the framework does.
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;

    CString& MakeLower();
    CString& MakeUpper();

    // printf-style formatting, replacing the text.
    void Format(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    const char* GetString() const {
        return m_text.c_str();
    }
    operator const char*() const {
        return m_text.c_str();
    }
    const std::string& str() const {
        return m_text;
    }

    CString& operator+=(const CString& other) {
        m_text += other.m_text;
        return *this;
    }
    CString& operator+=(const char* other) {
        m_text += other ? other : "";
        return *this;
    }
    CString& operator+=(char ch) {
        m_text += ch;
        return *this;
    }

    friend CString operator+(const CString& a, const CString& b) {
        return CString(a.m_text + b.m_text);
    }
    friend CString operator+(const CString& a, const char* b) {
        return CString(a.m_text + (b ? b : ""));
    }
    friend CString operator+(const char* a, const CString& b) {
        return CString((a ? a : "") + b.m_text);
    }
    friend bool operator==(const CString& a, const CString& b) {
        return a.m_text == b.m_text;
    }
    friend bool operator==(const CString& a, const char* b) {
        return a.m_text == (b ? b : "");
    }
    friend auto operator<=>(const CString& a, const CString& b) {
        return a.m_text <=> b.m_text;
    }

private:
    std::string m_text;
};

// Strings in order. They are kept end to end in one text with the end of each, not as one
// string object apiece: a caption of many short words takes a few bytes a word, and is freed
// in two steps whatever its length. So an element is handed out as a new string, not as a
// reference into the array.
class CStringArray : public CObject {
public:
    int GetSize() const { return static_cast<int>(m_ends.size()); }
    int GetCount() const { return GetSize(); }
    // The new element's index; -1, adding nothing, past kMaxTextBytes.
    int Add(std::string_view item) {
        if (item.size() > kMaxTextBytes - m_text.size())
            return -1;
        m_text.append(item);
        m_ends.push_back(static_cast<Offset>(m_text.size()));
        return GetSize() - 1;
    }
    int Add(const CString& item) { return Add(std::string_view(item.str())); }
    void RemoveAll() {
        m_text.clear();
        m_ends.clear();
    }
    // Keeps the room the strings took, for the same number of strings or fewer.
    void Reserve(size_t count, size_t textBytes) {
        m_ends.reserve(count);
        m_text.reserve(textBytes);
    }
    // The element as a view into the array, valid until the array next changes.
    std::string_view ViewAt(int index) const {
        const size_t i = static_cast<size_t>(index);
        const size_t end = m_ends.at(i);
        const size_t begin = i == 0 ? 0 : m_ends[i - 1];
        return std::string_view(m_text).substr(begin, end - begin);
    }
    CString GetAt(int index) const { return CString(ViewAt(index)); }
    CString operator[](int index) const { return GetAt(index); }

    // The most text that the array holds.
    static constexpr size_t kMaxTextBytes = UINT32_MAX;

private:
    using Offset = std::uint32_t;
    std::string m_text;
    std::vector<Offset> m_ends;
};
