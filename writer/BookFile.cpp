#include "writer/BookFile.h"

#include <cstdio>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "platform/DateTime.h"

namespace bookwriter {
namespace {

namespace fs = std::filesystem;

bool Exists(const fs::path& file) {
    // Looks at the name itself, not through a link, so a link whose target is gone still counts as
    // taken.
    std::error_code error;
    return fs::exists(fs::symlink_status(file, error));
}

// A new file beside `out`, written whole and closed; empty when it could not be.
fs::path WriteTemporary(const fs::path& out, const std::string& text) {
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        const fs::path temp = TemporaryName(out, attempt);
        FILE* file = std::fopen(temp.c_str(), "wbx");
        if (!file)
            continue;
        const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        const bool closed = std::fclose(file) == 0;
        if (written && closed)
            return temp;
        std::error_code ignored;
        fs::remove(temp, ignored);
        return {};
    }
    return {};
}

// The length of the control character at `i` of the UTF-8 text, 0 when none starts there: the
// C0 controls, DEL, the C1 controls (NEL among them) and the line and paragraph separators. A
// line end would end the book's line; the others break or hide the text where it is shown.
size_t ControlLength(std::string_view text, size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F)
        return 1;
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
        static_cast<unsigned char>(text[i + 1]) >= 0x80)
        return 2;
    if (text.compare(i, 3, "\xE2\x80\xA8") == 0 || text.compare(i, 3, "\xE2\x80\xA9") == 0)
        return 3;
    return 0;
}

// The text with its control characters taken as word boundaries: its words, between them and
// `separator`, parted by one `separator`. Text without one is kept byte for byte.
std::string ControlsAsBoundaries(const std::string& text, char separator) {
    bool any = false;
    for (size_t i = 0; i < text.size() && !any; ++i)
        any = ControlLength(text, i) > 0;
    if (!any)
        return text;
    std::string parted;
    size_t start = 0;
    const auto endWord = [&](size_t end) {
        if (end > start)
            parted.append(parted.empty() ? "" : std::string(1, separator))
                .append(text, start, end - start);
    };
    for (size_t i = 0; i < text.size();) {
        const size_t control = text[i] == separator ? 1 : ControlLength(text, i);
        if (control == 0) {
            ++i;
            continue;
        }
        endWord(i);
        i += control;
        start = i;
    }
    endWord(text.size());
    return parted;
}

} // namespace

fs::path TemporaryName(const fs::path& out, int attempt) {
    std::string name = ".";
    name.append(out.filename().string()).append(".").append(std::to_string(::getpid()));
    name.append("-").append(std::to_string(attempt)).append(".tmp");
    return out.parent_path() / name;
}

platform::Outcome PutInPlace(const fs::path& temp, const fs::path& out, bool replace) {
    std::error_code error;
    if (replace) {
        fs::rename(temp, out, error);
    } else {
        // A link fails where the name is taken, even by a file made since it was looked at.
        fs::create_hard_link(temp, out, error);
        if (!error) {
            fs::remove(temp, error);
        } else if (error != std::errc::file_exists && !Exists(out)) {
            // A file system without links (a memory stick's, say).
            error.clear();
            fs::rename(temp, out, error);
        }
    }
    if (!error)
        return {};
    std::error_code ignored;
    fs::remove(temp, ignored);
    return platform::Failure{error == std::errc::file_exists
                                 ? AlreadyExistsText(out)
                                 : "cannot write " + out.string() + ": " + error.message()};
}

std::string BookText(const BookContents& book) {
    std::string text = "#TITLE " + ControlsAsBoundaries(book.title, ' ') + "\n#AUTHOR " +
                       ControlsAsBoundaries(book.author, ' ') + "\n#REVDATE " + book.date +
                       "\n#PAGES " + std::to_string(book.pages.size()) + "\n";
    for (size_t i = 0; i < book.pages.size(); ++i)
        text += "#PAGE " + std::to_string(i + 1) + "\n#IMAGE " + book.pages[i].picture +
                "\n#CAPTION " + ControlsAsBoundaries(book.pages[i].caption, ':') + "\n";
    return text;
}

platform::Outcome WriteBookFile(const fs::path& out, const std::string& named,
                                const std::string& text, bool replace) {
    const fs::path temp = WriteTemporary(out, text);
    if (temp.empty())
        return platform::Failure{"cannot write a file beside " + named};
    return PutInPlace(temp, out, replace);
}

std::string AlreadyExistsText(const fs::path& out) {
    return out.string() + " already exists; --force writes over it";
}

bool IsBookDate(const std::string& text) {
    int day = 0, month = 0, year = 0, length = 0;
    // %n stores how many characters were read and isn't counted in the 3; comparing it with the
    // size refuses trailing text, as in "1/2/2020x". The search refuses blanks and signs, which %d
    // would accept.
    if (std::sscanf(text.c_str(), "%2d/%2d/%4d%n", &day, &month, &year, &length) != 3 ||
        static_cast<size_t>(length) != text.size() ||
        text.find_first_of(" +-") != std::string::npos)
        return false;
    COleDateTime date;
    // SetDateTime returns 0 for a valid date, so 31/2/2020 is refused here.
    return date.SetDateTime(year, month, day, 0, 0, 0) == 0;
}

std::string TodayAsBookDate() {
    const COleDateTime now = COleDateTime::GetCurrentTime();
    // No zeros are padded in: 5 March 2024 gives "5/3/2024".
    return std::to_string(now.GetDay()) + "/" + std::to_string(now.GetMonth()) + "/" +
           std::to_string(now.GetYear());
}

} // namespace bookwriter
