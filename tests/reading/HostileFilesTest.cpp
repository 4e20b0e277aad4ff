// The log and the record in a folder that anyone may write: what lies there under their names
// (a pipe, a link, a device) is never waited on, followed or written through, and a full disk
// loses no row that was written whole.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "book/BookFixture.h"
#include "reading/ReadingLog.h"
#include "reading/ReadingRecord.h"
#include "reading/RecordSummary.h"
#include "support/FileSizeLimit.h"
#include "support/WorkingDirectory.h"

namespace fs = std::filesystem;

namespace {

const char* const kUnableToOpen = "Unable to open log file - this will not affect performance";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the folder holds under a file's name.
enum class Squatter { Pipe, LinkToFile, LinkToNowhere, Folder };

// Puts the squatter at `name`; a link points at `victim`, another user's file.
void Squat(const fs::path& folder, const char* name, Squatter squatter, const fs::path& victim) {
    const fs::path path = folder / name;
    switch (squatter) {
    case Squatter::Pipe:
        ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
        break;
    case Squatter::LinkToFile:
        fs::create_symlink(victim, path);
        break;
    case Squatter::LinkToNowhere:
        fs::create_symlink(folder / "made-through-the-link", path);
        break;
    case Squatter::Folder:
        fs::create_directory(path);
        break;
    }
}

constexpr Squatter kSquatters[] = {Squatter::Pipe, Squatter::LinkToFile, Squatter::LinkToNowhere,
                                   Squatter::Folder};

} // namespace

// Each squatter under each name is refused at once: the log warns as for a read-only folder,
// the record drops its row, and nothing is written through a link.
TEST(HostileFolder, SquattersUnderTheLogsNamesAreRefusedAtOnce) {
    for (const char* name : {readinglog::kFileName, readingrecord::kFileName}) {
        for (Squatter squatter : kSquatters) {
            SCOPED_TRACE(std::string(name) + " squatter " + std::to_string(int(squatter)));
            BookFiles files;
            const std::string victim = files.Write("victim.txt", "another user's file\n");
            Squat(files.Folder(), name, squatter, victim);
            WorkingDirectory in(files.Folder());
            platform::RecordingResponder responder;
            platform::ScopedModalResponder scope(&responder);
            if (std::string(name) == readinglog::kFileName) {
                COleDateTime start;
                readinglog::WriteStartGroup(CString("Ann"), start);
                EXPECT_EQ(Texts(responder), std::vector<std::string>{kUnableToOpen});
            } else {
                EXPECT_FALSE(readingrecord::AppendRow(CString("a,row\n")));
            }
            EXPECT_EQ(ReadFile(victim), "another user's file\n");
            EXPECT_FALSE(fs::exists(files.Folder() / "made-through-the-link"));
        }
    }
}

// New files get no more than the user's umask allows.
TEST(HostileFolder, NewLogAndRecordFollowTheUmask) {
    BookFiles files;
    WorkingDirectory in(files.Folder());
    const mode_t previous = ::umask(077);
    platform::RecordingResponder responder;
    platform::ScopedModalResponder scope(&responder);
    COleDateTime start;
    readinglog::WriteStartGroup(CString("Ann"), start);
    EXPECT_TRUE(readingrecord::AppendRow(CString("a,row\n")));
    ::umask(previous);
    for (const char* name : {readinglog::kFileName, readingrecord::kFileName}) {
        struct stat facts {};
        ASSERT_EQ(::stat(name, &facts), 0) << name;
        EXPECT_EQ(facts.st_mode & 0777, 0600u) << name;
    }
}

// A row torn by a full disk stays a torn line of its own: the next row, written once there is
// room again, starts on a new line and reads back whole.
TEST(HostileFolder, RowTornByAFullDiskSwallowsNoLaterRow) {
    BookFiles files;
    WorkingDirectory in(files.Folder());
    using readingrecord::Event;
    const readingrecord::Shown shown{"/books/kite.ubk", 1, -1, "The:kite"};
    const auto row = [&](const char* time, Event event) {
        return readingrecord::Row(CString(time), CString("Ann"), shown, event);
    };
    ASSERT_TRUE(readingrecord::AppendRow(row("2001-11-13T10:00:00.000+00:00", Event::Open)));
    const uintmax_t before = fs::file_size(readingrecord::kFileName);
    {
        const ScopedFileSizeLimit full(before + 20);
        EXPECT_FALSE(readingrecord::AppendRow(row("2001-11-13T10:00:01.000+00:00", Event::Page)));
    }
    ASSERT_TRUE(readingrecord::AppendRow(row("2001-11-13T10:00:05.000+00:00", Event::Page)));
    ASSERT_TRUE(readingrecord::AppendRow(row("2001-11-13T10:00:09.000+00:00", Event::Close)));

    readingrecord::RecordSummary summary;
    const auto problems = summary.Add(ReadFile(readingrecord::kFileName));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 3); // the torn row alone
    ASSERT_EQ(summary.Pages().size(), 1u);
    EXPECT_EQ(summary.Pages()[0].visits, 1);
    EXPECT_EQ(summary.Pages()[0].milliseconds, 4000);
}
