#pragma once
// 8-bit text, held as bytes and never converted.

#include <climits>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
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

// Strings in order. They are kept in one buffer, the end of each and then their text end to
// end, not as one string object apiece: a caption of many short words takes a few bytes a word,
// is made with one allocation, and is freed in one step whatever its length; and a buffer
// emptied (or moved onto from an empty array) keeps its room. So an element is handed out as
// a new string or a view, not as a reference into the array.
class CStringArray : public CObject {
public:
    // The most text that the array holds.
    static constexpr size_t kMaxTextBytes = UINT32_MAX;

    CStringArray() = default;
    CStringArray(const CStringArray&) = default;
    CStringArray& operator=(const CStringArray&) = default;
    // The count goes with the bytes: a moved-from array is empty, not one whose ends are gone.
    CStringArray(CStringArray&& other) noexcept
        : CObject(other), m_data(std::move(other.m_data)), m_count(other.m_count) {
        other.RemoveAll();
    }
    CStringArray& operator=(CStringArray&& other) noexcept {
        if (this != &other) {
            m_data = std::move(other.m_data);
            m_count = other.m_count;
            other.RemoveAll();
        }
        return *this;
    }
    ~CStringArray() override = default;

    int GetSize() const { return m_count; }
    int GetCount() const { return GetSize(); }
    // The new element's index; -1, adding nothing, past kMaxTextBytes.
    int Add(std::string_view item) {
        const size_t text = TextBytes();
        if (item.size() > kMaxTextBytes - text || m_count == INT_MAX)
            return -1;
        const Offset end = static_cast<Offset>(text + item.size());
        m_data.insert(EndsBytes(), reinterpret_cast<const char*>(&end), sizeof end);
        m_data.append(item);
        return m_count++;
    }
    int Add(const CString& item) { return Add(std::string_view(item.str())); }
    int Add(const char* item) { return Add(std::string_view(item ? item : "")); }
    void RemoveAll() {
        m_data.clear();
        m_count = 0;
    }
    // Replaces the strings by `count` strings of `textBytes` bytes together, which next()
    // hands out in order, in one allocation at most. False, leaving the array empty, when
    // they are more than it holds.
    template <class Next> bool Assign(size_t count, size_t textBytes, Next next) {
        RemoveAll();
        if (count > static_cast<size_t>(INT_MAX) || textBytes > kMaxTextBytes)
            return false;
        m_data.resize(count * sizeof(Offset) + textBytes);
        char* ends = m_data.data();
        char* text = ends + count * sizeof(Offset);
        Offset end = 0;
        for (size_t i = 0; i < count; ++i) {
            const std::string_view item = next();
            if (item.size() > textBytes - end) {
                RemoveAll();
                return false;
            }
            if (!item.empty()) // an empty view may point nowhere
                std::memcpy(text + end, item.data(), item.size());
            end += static_cast<Offset>(item.size());
            std::memcpy(ends + i * sizeof(Offset), &end, sizeof end);
        }
        m_count = static_cast<int>(count);
        m_data.resize(count * sizeof(Offset) + end);
        return true;
    }
    // The element as a view into the array, valid until the array next changes.
    std::string_view ViewAt(int index) const {
        if (index < 0 || index >= m_count)
            throw std::out_of_range("CStringArray index");
        const size_t i = static_cast<size_t>(index);
        const size_t begin = i == 0 ? 0 : EndOf(i - 1);
        return std::string_view(m_data).substr(EndsBytes() + begin, EndOf(i) - begin);
    }
    CString GetAt(int index) const { return CString(ViewAt(index)); }
    CString operator[](int index) const { return GetAt(index); }

private:
    using Offset = std::uint32_t;
    size_t EndsBytes() const { return static_cast<size_t>(m_count) * sizeof(Offset); }
    size_t TextBytes() const { return m_data.size() - EndsBytes(); }
    Offset EndOf(size_t i) const {
        Offset end;
        std::memcpy(&end, m_data.data() + i * sizeof(Offset), sizeof end);
        return end;
    }

    std::string m_data; // the strings' ends (from the start of their text), then their text
    int m_count = 0;
};
