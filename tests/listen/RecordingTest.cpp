/*
 * Checks that sound files of many formats become mono 16-bit samples at one rate, and that
 * unusable ones are refused with a reason. Tone makes the signal, the fixture's Write stores it
 * through libsndfile in a folder of the test's own, and the reader's result is compared with what
 * went in. Further tests hold reading from memory to reading from disk, and check that a FLAC
 * written by the listener reads back unchanged, with tight permissions and without replacing
 * anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sndfile.h>
#include <unistd.h>
#include <vector>

#include "listen/Recording.h"

namespace fs = std::filesystem;

namespace {

// A tone of `seconds` at `rate`, the same in every channel, with `value` (when given) in
// place of every tenth sample.
std::vector<float> Tone(int rate, int channels, double seconds, float value = 0,
                        bool poke = false) {
    const auto frames = static_cast<size_t>(rate * seconds);
    // Samples are interleaved, frame by frame: in stereo, frame 3 lies at indices 6 and 7.
    std::vector<float> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                poke && i % 10 == 0
                    ? value
                    : 0.5f * static_cast<float>(std::sin(i * 440.0 * 2 * M_PI / rate));
    return samples;
}

class RecordingTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() / ("tovaleen-recording-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path Write(const char* name, int format, int rate, int channels,
                   const std::vector<float>& samples) {
        const fs::path path = m_folder / name;
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = format;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns a path.
        EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
        if (file) {
            // sf_writef_float counts frames, not samples: 1.5 s of stereo at 44100 Hz is 132300
            // samples but 66150 frames.
            sf_writef_float(file, samples.data(),
                            static_cast<sf_count_t>(samples.size() / channels));
            // Closing completes the header and flushes the data, so it has to come before the file
            // is read back.
            sf_close(file);
        }
        return path;
    }

    fs::path m_folder;
};

TEST_F(RecordingTest, AnyRateAndChannelCountBecomesSixteenKilohertzMono) {
    const struct {
        const char* name;
        int format;
        int rate;
        int channels;
    } cases[] = {
        {"mono16k.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16000, 1},
        {"stereo44k.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2},
        {"six48k.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 48000, 6},
        {"mono8k.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 8000, 1},
        {"stereo48k.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, 2},
        {"float22k.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22050, 1},
    };
    for (const auto& c : cases) {
        const fs::path path =
            Write(c.name, c.format, c.rate, c.channels, Tone(c.rate, c.channels, 1.5));
        const auto read = listen::ReadRecording(path);
        ASSERT_TRUE(read.ok()) << c.name << ": " << read.reason();
        const listen::Recording& recording = read.value();
        // Lossy coders may pad a few milliseconds.
        EXPECT_NEAR(recording.seconds(), 1.5, 0.03) << c.name;
        // The tone survives at about its level (0.5 of full scale: a peak near 16384).
        int16_t peak = 0;
        for (const int16_t sample : recording.samples)
            peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(sample)));
        // The window runs from 13884 to 18884. It leaves room for lossy coding and resampling, but
        // channels summed instead of averaged would fall outside it: two at 0.5 already reach full
        // scale.
        EXPECT_NEAR(peak, 16384, 2500) << c.name;
    }
}

TEST_F(RecordingTest, SamplesThatAreNoNumbersReadAsSilenceAndLoudOnesAreClipped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    for (const float value : {nan, infinity, -infinity, 1e30f}) {
        const fs::path path = Write("odd.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 16000, 1,
                                    Tone(16000, 1, 0.5, value, true));
        const auto read = listen::ReadRecording(path);
        ASSERT_TRUE(read.ok()) << value;
        const listen::Recording& recording = read.value();
        // Half a second at 16000 Hz is 8000 samples, one out for each one in, so the indices below
        // point at the very samples Tone replaced.
        ASSERT_EQ(recording.samples.size(), 8000u);
        // Only a finite sample counts: beyond full scale it is full scale.
        EXPECT_EQ(recording.samples[10], value == 1e30f ? 32767 : 0) << value;
        // A second replaced sample, further on: the first one must not stop or upset the reading
        // of the rest.
        EXPECT_EQ(recording.samples[20], value == 1e30f ? 32767 : 0) << value;
        // Index 5 lies between replaced samples and still holds the tone, about 0.38 of full
        // scale, so a bad value must not silence its neighbours.
        EXPECT_NE(recording.samples[5], 0) << value;
    }
}

TEST_F(RecordingTest, RecordingsThatCannotBeHeardAreRefusedWithTheReason) {
    std::ofstream(m_folder / "text.wav") << "this is not a sound file\n";
    // Opening the stream without writing leaves a file of zero bytes.
    std::ofstream(m_folder / "empty.wav");
    // No samples at all gives a valid header with nothing behind it, which is refused for another
    // reason than a file of unknown format.
    const fs::path silent = Write("silent.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16000, 1, {});
    // Ten minutes and a second at a low rate: long, but a small file.
    const fs::path longer = Write("long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 4000, 1,
                                  std::vector<float>(4000 * 601));
    // Exactly ten minutes, 2400000 frames, must still be read: the limit itself is allowed.
    const fs::path tenMinutes =
        Write("ten.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 4000, 1, std::vector<float>(4000 * 600));
    // A WAV whose header promises far more than it holds, cut in the middle of its samples.
    const fs::path whole =
        Write("whole.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16000, 1, Tone(16000, 1, 1.0));
    fs::copy_file(whole, m_folder / "cut.wav");
    // 44 bytes of header and 16000 of sound leave 8000 two-byte samples of the 16000 the header
    // declares.
    fs::resize_file(m_folder / "cut.wav", 44 + 16000);

    const struct {
        fs::path path;
        const char* reason; // a part of it; empty: read
    } cases[] = {
        {m_folder / "text.wav", "Format not recognised"},
        {m_folder / "empty.wav", "not recognised"},
        {m_folder / "missing.wav", "No such file"},
        {silent, "holds no sound"},
        {longer, "longer than 10 minutes"},
        {tenMinutes, ""},
        {m_folder / "cut.wav", ""},
    };
    for (const auto& c : cases) {
        const auto read = listen::ReadRecording(c.path);
        // An empty expected reason is found in any string, so for files that should be read this
        // line proves nothing and the next check decides.
        EXPECT_NE(read.reason().find(c.reason), std::string::npos)
            << c.path << ": " << read.reason();
        EXPECT_EQ(read.ok(), *c.reason == 0) << c.path << ": " << read.reason();
    }
    const auto cut = listen::ReadRecording(m_folder / "cut.wav");
    ASSERT_TRUE(cut.ok());
    // What is left of a cut file is kept in full, neither refused nor filled up to the declared
    // length.
    EXPECT_EQ(cut.value().samples.size(), 8000u);
}

TEST_F(RecordingTest, AFileInMemoryReadsAsTheSameFileOnDisk) {
    const fs::path path =
        Write("stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 2, Tone(22050, 2, 0.7));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const auto fromDisk = listen::ReadRecording(path);
    const auto fromMemory = listen::ReadRecordingBytes(bytes);
    ASSERT_TRUE(fromDisk.ok() && fromMemory.ok());
    EXPECT_EQ(fromDisk.value().samples, fromMemory.value().samples);
    // 30 bytes end inside the WAV header, before any sample, so there is nothing to salvage as
    // there is in a file cut later.
    const auto half = listen::ReadRecordingBytes(std::string_view(bytes).substr(0, 30));
    EXPECT_FALSE(half.ok());
    EXPECT_FALSE(half.reason().empty());
}

// A kept recording reads back sample for sample, is its owner's alone, and never replaces a
// file nor follows a link; a folder that is not there is a reason, not a crash.
TEST_F(RecordingTest, AKeptRecordingIsFlacForItsOwnerAloneAndWritesOverNothing) {
    // With a mask of zero nothing is taken from the mode the writer asks for. Under a mask such as
    // 077 a file created too open would still come out as the owner's alone, and the permission
    // check would pass wrongly.
    const mode_t umaskBefore = umask(0);
    listen::Recording recording;
    // A sawtooth from -10000 up to at most 9999: i = 540 gives 9980 and i = 541 falls back to
    // -9983. Its steep jumps would show any loss.
    for (int i = 0; i < listen::kSampleRate; ++i)
        recording.samples.push_back(static_cast<int16_t>((i * 37) % 20000 - 10000));
    const fs::path kept = m_folder / "kept.flac";
    ASSERT_TRUE(listen::WriteFlac(kept.string(), recording).ok());
    EXPECT_EQ(fs::status(kept).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    const auto read = listen::ReadRecording(kept.string());
    ASSERT_TRUE(read.ok()) << read.reason();
    // FLAC is lossless, so the samples must be equal, not merely near.
    EXPECT_EQ(read.value().samples, recording.samples);

    // Three samples instead of the long ramp, so that an overwrite would be plain when the first
    // file is read again below.
    const auto again = listen::WriteFlac(kept.string(), listen::Recording{{1, 2, 3}});
    EXPECT_FALSE(again.ok());
    EXPECT_NE(again.reason().find("File exists"), std::string::npos) << again.reason();
    EXPECT_EQ(listen::ReadRecording(kept.string()).value().samples, recording.samples);

    // The link points at a file that does not exist. An ordinary creating open would follow it and
    // make elsewhere.flac, so its absence is checked as well as the refusal.
    fs::create_symlink(m_folder / "elsewhere.flac", m_folder / "link.flac");
    EXPECT_FALSE(listen::WriteFlac((m_folder / "link.flac").string(), recording).ok());
    EXPECT_FALSE(fs::exists(m_folder / "elsewhere.flac"));
    // The folder "no" is never made, and the writer must report that rather than create it.
    const auto nowhere = listen::WriteFlac((m_folder / "no" / "kept.flac").string(), recording);
    EXPECT_NE(nowhere.reason().find("No such file"), std::string::npos) << nowhere.reason();
    // The mask belongs to the whole process, so it is put back for the tests that follow.
    umask(umaskBefore);
}

} // namespace
