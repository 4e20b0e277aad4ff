/*
 * Turns one sound file into the bytes of an MP3. Mp3Of opens it through libsndfile and picks one
 * of three ways: MPEG audio is returned as it is, a rate or channel count the encoder can't take
 * goes through Mp3OfMixedDown, and the rest is copied block by block. Both encoding ways write
 * into a temporary file through OpenEncoder and end in Finished, which closes the encoder before
 * it reads the file back.
 */
#include "epubout/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <sndfile.h>
#include <vector>

#include "epub/Archive.h"
#include "epubout/Files.h"
#include "listen/Recording.h"
#include "platform/LaterLibrary.h"

namespace epubout {
namespace {

using platform::Failure;
using platform::Result;

// libsndfile is loaded at the first recording carried, as the listening engine loads it.
// clang-format off
#define SNDFILE_WRITER_CALLS(X) \
    X(sf_open) X(sf_open_fd) X(sf_close) X(sf_command) X(sf_error) X(sf_strerror) \
    X(sf_readf_float) X(sf_writef_float) X(sf_write_short)
// clang-format on
TOVALEEN_LATER_LIBRARY(SndfileCalls, Sndfile, TOVALEEN_SNDFILE_SONAME, SNDFILE_WRITER_CALLS)

constexpr sf_count_t kFramesAtOnce = 4096;
// The lookup is exact: a 44100 Hz recording keeps its rate, one of 96000 Hz is mixed down instead.
constexpr int kMp3Rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};

struct SoundCloser {
    void operator()(SNDFILE* sound) const { Sndfile()->sf_close(sound); }
};
using Sound = std::unique_ptr<SNDFILE, SoundCloser>;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
// A file of the system's temporary folder that goes when it is closed, whatever happens.
using ScratchFile = std::unique_ptr<FILE, FileCloser>;

// An MP3 encoder writing into `file`.
Result<Sound> OpenEncoder(FILE* file, int rate, int channels) {
    if (!file)
        return Failure{"no temporary file to encode into"};
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    // SF_FALSE leaves the descriptor open when the encoder closes, since Finished still has to
    // read through `file`.
    Sound encoder(Sndfile()->sf_open_fd(fileno(file), SFM_WRITE, &info, SF_FALSE));
    // With no handle to ask, the null one gives the reason of the open that failed.
    if (!encoder)
        return Failure{std::string("MP3 can't be written: ") + Sndfile()->sf_strerror(nullptr)};
    // A voice needs no more than a good constant rate gives it.
    int mode = SF_BITRATE_MODE_CONSTANT;
    // Both settings have to come before the first samples are written.
    Sndfile()->sf_command(encoder.get(), SFC_SET_BITRATE_MODE, &mode, sizeof mode);
    double level = 0.5;
    Sndfile()->sf_command(encoder.get(), SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
    return encoder;
}

// Takes the encoder over, because the MP3 is complete only once it is closed; `file` stays the
// caller's and must still be open.
Result<std::string> Finished(Sound encoder, FILE* file) {
    // Asked before the close, which frees the handle that holds the error.
    if (Sndfile()->sf_error(encoder.get()) != SF_ERR_NO_ERROR)
        return Failure{std::string("MP3 can't be written: ") +
                       Sndfile()->sf_strerror(encoder.get())};
    encoder.reset(); // the encoder's last frames and its header are written as it closes
    std::string bytes;
    std::vector<char> chunk(1 << 16);
    std::rewind(file);
    for (size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0;)
        bytes.append(chunk.data(), got);
    // fread gives 0 at the end and on an error alike; ferror tells them apart.
    if (std::ferror(file) || bytes.empty())
        return Failure{"MP3 can't be written"};
    return bytes;
}

// The recording as the listening engine hears it, encoded.
Result<std::string> Mp3OfMixedDown(const std::filesystem::path& recording) {
    const Result<listen::Recording> heard = listen::ReadRecording(recording.string());
    if (!heard.ok())
        return Failure{heard.reason()};
    // Declared before the encoder so that it outlives it: on an early return the encoder may still
    // write to the descriptor as it closes.
    const ScratchFile file(std::tmpfile());
    Result<Sound> encoder = OpenEncoder(file.get(), listen::kSampleRate, 1);
    if (!encoder.ok())
        return Failure{encoder.reason()};
    const std::vector<int16_t>& samples = heard.value().samples;
    if (Sndfile()->sf_write_short(encoder.value().get(), samples.data(),
                                  static_cast<sf_count_t>(samples.size())) !=
        static_cast<sf_count_t>(samples.size()))
        return Failure{std::string("MP3 can't be written: ") +
                       Sndfile()->sf_strerror(encoder.value().get())};
    return Finished(std::move(encoder.value()), file.get());
}

} // namespace

Result<std::string> Mp3Of(const std::filesystem::path& recording) {
    if (!Sndfile())
        return Failure{platform::LaterLibraryProblem(TOVALEEN_SNDFILE_SONAME)};
    SF_INFO info{};
    Sound sound(Sndfile()->sf_open(recording.c_str(), SFM_READ, &info));
    if (!sound)
        return Failure{Sndfile()->sf_strerror(nullptr)};
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
        sound.reset();
        return ReadWhole(recording, epub::kMaxPictureBytes);
    }
    if (info.channels < 1 || info.channels > 2 ||
        std::find(std::begin(kMp3Rates), std::end(kMp3Rates), info.samplerate) ==
            std::end(kMp3Rates)) {
        sound.reset();
        return Mp3OfMixedDown(recording);
    }
    // Divided as doubles, so a part of a second counts: 55125 frames at 44100 Hz are 1.25 seconds,
    // not 1.
    if (info.frames <= 0 ||
        static_cast<double>(info.frames) / info.samplerate > listen::kMaxSeconds)
        return Failure{"it holds no sound, or more than a page's"};
    const ScratchFile file(std::tmpfile());
    Result<Sound> encoder = OpenEncoder(file.get(), info.samplerate, info.channels);
    if (!encoder.ok())
        return Failure{encoder.reason()};
    std::vector<float> frames(static_cast<size_t>(kFramesAtOnce * info.channels));
    for (;;) {
        // Counts frames, not samples. The last block may be shorter; what an earlier block left
        // behind it in the buffer is not written.
        const sf_count_t got = Sndfile()->sf_readf_float(sound.get(), frames.data(), kFramesAtOnce);
        if (got <= 0)
            break;
        // A sample that is no number, or out of range, would reach the encoder as noise.
        for (float& sample : frames)
            sample = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
        if (Sndfile()->sf_writef_float(encoder.value().get(), frames.data(), got) != got)
            return Failure{std::string("MP3 can't be written: ") +
                           Sndfile()->sf_strerror(encoder.value().get())};
    }
    // A read of 0 frames is the end or a failure; without this check a recording broken halfway
    // would pass as a complete MP3.
    if (Sndfile()->sf_error(sound.get()) != SF_ERR_NO_ERROR)
        return Failure{Sndfile()->sf_strerror(sound.get())};
    return Finished(std::move(encoder.value()), file.get());
}

} // namespace epubout
