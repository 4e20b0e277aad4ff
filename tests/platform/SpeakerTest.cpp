// The speaker: a sound file of any rate and channel count goes whole to the output, the marks
// are reported in order as the sound heard reaches them, and only the newest sound's reports
// come; a file that doesn't read, a missing output and one that goes away fail it.
#include <QCoreApplication>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include "support/ClockedOutput.h"

namespace {

// Milliseconds, as qWaitFor takes them. It is only an upper limit: a wait ends as soon as its
// condition holds, so a passing test doesn't spend it.
constexpr int kWait = 10000;

class SpeakerTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's folder.
        m_folder = std::filesystem::temp_directory_path() /
                   ("tovaleen-speaker-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        m_speaker.SetListener([this](const SpeakerReport& report) { m_reports.push_back(report); });
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // A sound file of `seconds` of quiet, written by libsndfile in `format`.
    std::string Write(const char* name, int format, int rate, int channels, double seconds) {
        const std::string path = (m_folder / name).string();
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = format;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
        // One float for each channel of each frame: 1.0 second at 44100 Hz in stereo is 88200. The
        // write below counts frames instead, 44100 here, so channels are left out there.
        const std::vector<float> quiet(static_cast<size_t>(seconds * rate * channels), 0.25f);
        sf_writef_float(file, quiet.data(), static_cast<sf_count_t>(seconds * rate));
        // Closing completes the file's header and data, so it must come before the path is handed
        // to a speaker.
        sf_close(file);
        return path;
    }

    // The kinds reported, marks as their indexes.
    std::string Reports() const {
        // Marks 1 and 2 and then the end give "1 2 end ", whether the marks came in one report or
        // two. The trailing space is part of what the tests expect.
        std::string text;
        for (const SpeakerReport& report : m_reports) {
            if (report.kind == SpeakerReport::Marks)
                for (const int mark : report.marks)
                    text += std::to_string(mark) + " ";
            else
                text += report.kind == SpeakerReport::End ? "end " : "failed ";
        }
        return text;
    }

    // Runs the event loop while it waits. The whole text must match, so a report too many or out
    // of order fails as a missing one does.
    bool WaitFor(const std::string& reports) {
        return QTest::qWaitFor([&] { return Reports() == reports; }, kWait);
    }

    // Declared before the speaker, so it is there before the speaker is made and goes after the
    // speaker is destroyed.
    ScopedClockedOutput m_output;
    std::filesystem::path m_folder;
    CSpeaker m_speaker;
    std::vector<SpeakerReport> m_reports;
};

TEST_F(SpeakerTest, PlaysTheFileWholeAndReportsEachMarkAsItIsHeard) {
    // Two marks share 0.3, and each must be reported under its own index.
    m_speaker.Play(Write("stereo.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, 1.0),
                   {0.0, 0.3, 0.3, 0.8});
    ASSERT_TRUE(QTest::qWaitFor([] { return ClockedOutput::Playing() == 1; }, kWait));
    QTest::qWait(50);
    EXPECT_EQ(Reports(), ""); // a mark at the start waits for the sound to be heard
    ClockedOutput::HearTo(0.01);
    EXPECT_TRUE(WaitFor("0 "));
    // Past both marks at 0.3 and short of the one at 0.8, so index 3 must still be absent.
    ClockedOutput::HearTo(0.5);
    EXPECT_TRUE(WaitFor("0 1 2 "));
    EXPECT_TRUE(m_speaker.IsPlaying());
    ClockedOutput::HearTo(1.0);
    EXPECT_TRUE(WaitFor("0 1 2 3 end "));
    EXPECT_FALSE(m_speaker.IsPlaying());
    std::lock_guard lock(ClockedOutput::State().mutex);
    EXPECT_EQ(ClockedOutput::State().rate, 44100);
    EXPECT_EQ(ClockedOutput::State().channels, 2);
    // Samples are counted over both channels: 88200 for the whole second, so a file cut short
    // would show here.
    EXPECT_EQ(ClockedOutput::State().samples, 44100 * 2);
}

TEST_F(SpeakerTest, OnlyTheNewestSoundIsReportedAndAStopEndsItAtOnce) {
    const std::string sound = Write("mono.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 16000, 1, 1.0);
    m_speaker.Play(sound, {0.1});
    ASSERT_TRUE(QTest::qWaitFor([] { return ClockedOutput::Playing() == 1; }, kWait));
    m_speaker.Play(sound, {0.2, 0.4});
    // Counts opens, because one output was already playing for the first sound and a wait for that
    // would end at once.
    ASSERT_TRUE(QTest::qWaitFor([] { return ClockedOutput::Opens() == 2; }, kWait));
    ClockedOutput::HearTo(0.3); // the first sound's mark would be reached too
    // Only the new sound's 0.2 is reached, not its 0.4. Both sounds' first marks have index 0, so
    // a report from the old one would make this "0 0 ".
    EXPECT_TRUE(WaitFor("0 "));
    m_speaker.Stop();
    EXPECT_FALSE(m_speaker.IsPlaying());
    ASSERT_TRUE(QTest::qWaitFor([] { return ClockedOutput::Playing() == 0; }, kWait));
    // Passes the mark at 0.4 and the end, neither of which may be reported after the stop. Silence
    // gives nothing to wait for, hence the fixed pause.
    ClockedOutput::HearTo(1.0);
    QTest::qWait(100);
    EXPECT_EQ(Reports(), "0 ");
}

TEST_F(SpeakerTest, WhatCantBePlayedFails) {
    std::filesystem::path text = m_folder / "words.wav";
    std::ofstream(text) << "not a sound";
    const std::string sound = Write("mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16000, 1, 1.0);
    struct Case {
        const char* name;
        std::string path;
        bool hasOutput;
        bool goesAway;
    };
    const std::vector<Case> cases = {
        {"a file that isn't sound", text.string(), true, false},
        {"a missing file", (m_folder / "none.wav").string(), true, false},
        {"no output", sound, false, false},
        {"the output goes away", sound, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClockedOutput::Reset();
        ClockedOutput::State().hasOutput = c.hasOutput;
        // One speaker plays every case, so the earlier case's "failed " must go or the wait below
        // would end on it.
        m_reports.clear();
        m_speaker.Play(c.path, {0.5});
        if (c.goesAway) {
            ASSERT_TRUE(QTest::qWaitFor([] { return ClockedOutput::Playing() == 1; }, kWait));
            ClockedOutput::GoAway();
        }
        EXPECT_TRUE(WaitFor("failed "));
        EXPECT_FALSE(m_speaker.IsPlaying());
    }
}

} // namespace
