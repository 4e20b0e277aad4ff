#include "listen/Recording.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include <samplerate.h>
#include <sndfile.h>

#include "platform/LaterLibrary.h"

namespace listen {
namespace {

// libsndfile and libsamplerate are loaded at the first recording read or written.
// clang-format off
#define SNDFILE_CALLS(X) \
    X(sf_open) X(sf_open_fd) X(sf_open_virtual) X(sf_close) X(sf_error) X(sf_strerror) \
    X(sf_readf_float) X(sf_write_short)
// clang-format on
TOVALEEN_LATER_LIBRARY(SndfileCalls, Sndfile, TOVALEEN_SNDFILE_SONAME, SNDFILE_CALLS)
// clang-format off
#define SAMPLERATE_CALLS(X) \
    X(src_new) X(src_delete) X(src_process) X(src_strerror)
// clang-format on
TOVALEEN_LATER_LIBRARY(SamplerateCalls, Samplerate, TOVALEEN_SAMPLERATE_SONAME, SAMPLERATE_CALLS)

// Beyond these a file is no recording of a voice; refusing them bounds the work per frame.
constexpr int kMaxChannels = 256;
constexpr int kMinRate = 4000;
constexpr int kMaxRate = 768000;
// Samples read at a time, over all channels.
constexpr size_t kChunkSamples = 1 << 16;

struct SndfileCloser {
    void operator()(SNDFILE* file) const { Sndfile()->sf_close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, SndfileCloser>;

struct ResamplerDeleter {
    void operator()(SRC_STATE* state) const { Samplerate()->src_delete(state); }
};
using Resampler = std::unique_ptr<SRC_STATE, ResamplerDeleter>;

// A file in memory, read through libsndfile's virtual I/O.
struct MemoryFile {
    std::string_view bytes;
    sf_count_t position = 0;
};

sf_count_t MemoryLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(file->bytes.size());
    sf_count_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? size : 0;
    if (offset < -base || offset > size - base)
        return -1;
    file->position = base + offset;
    return file->position;
}

sf_count_t MemoryRead(void* out, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(file->bytes.size());
    const sf_count_t got = std::clamp<sf_count_t>(count, 0, size - file->position);
    std::memcpy(out, file->bytes.data() + file->position, static_cast<size_t>(got));
    file->position += got;
    return got;
}

sf_count_t MemoryWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t MemoryTell(void* user) {
    return static_cast<MemoryFile*>(user)->position;
}

int16_t ToSample(float value) {
    // Not a number (NaN) reads as silence; anything beyond full scale as full scale.
    if (!(value == value))
        return 0;
    const float clamped = std::clamp(value, -1.0f, 1.0f);
    return static_cast<int16_t>(std::lrint(clamped * 32767.0f));
}

// Mixes the frames down, resamples and appends them to the recording, chunk by chunk, so that
// a long recording at a high rate never sits whole in memory as floats.
class Converter {
public:
    Converter(int channels, int rate, Recording& recording)
        : m_channels(channels), m_ratio(static_cast<double>(kSampleRate) / rate),
          m_recording(recording) {}

    platform::Outcome Start() {
        if (m_ratio == 1.0)
            return {};
        if (!Samplerate())
            return platform::Failure{platform::LaterLibraryProblem(TOVALEEN_SAMPLERATE_SONAME)};
        int error = 0;
        m_resampler.reset(Samplerate()->src_new(SRC_SINC_FASTEST, 1, &error));
        if (!m_resampler)
            return platform::Failure{std::string("can't resample: ") +
                                     Samplerate()->src_strerror(error)};
        return {};
    }

    // `frames` frames of m_channels interleaved samples; `last` for the final call.
    platform::Outcome Add(const float* samples, size_t frames, bool last) {
        m_mono.resize(frames);
        for (size_t i = 0; i < frames; ++i) {
            float sum = 0;
            for (int c = 0; c < m_channels; ++c) {
                const float value =
                    samples[i * static_cast<size_t>(m_channels) + static_cast<size_t>(c)];
                // Infinities would make the mix NaN or unbounded: they count as silence.
                sum += std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
            }
            m_mono[i] = sum / static_cast<float>(m_channels);
        }
        if (!m_resampler) {
            for (const float value : m_mono)
                m_recording.samples.push_back(ToSample(value));
            return {};
        }
        return Resample(last);
    }

private:
    platform::Outcome Resample(bool last) {
        m_out.resize(static_cast<size_t>(std::ceil(static_cast<double>(m_mono.size()) * m_ratio)) +
                     256);
        SRC_DATA data{};
        data.data_in = m_mono.data();
        data.input_frames = static_cast<long>(m_mono.size());
        data.src_ratio = m_ratio;
        data.end_of_input = last ? 1 : 0;
        // The resampler may hold input back; it is called until it has taken all and, at the
        // end, given out all.
        for (;;) {
            data.data_out = m_out.data();
            data.output_frames = static_cast<long>(m_out.size());
            if (const int error = Samplerate()->src_process(m_resampler.get(), &data))
                return platform::Failure{std::string("can't resample: ") +
                                         Samplerate()->src_strerror(error)};
            for (long i = 0; i < data.output_frames_gen; ++i)
                m_recording.samples.push_back(ToSample(m_out[static_cast<size_t>(i)]));
            data.data_in += data.input_frames_used;
            data.input_frames -= data.input_frames_used;
            if (data.input_frames == 0 && (!last || data.output_frames_gen == 0))
                return {};
        }
    }

    int m_channels;
    double m_ratio;
    Recording& m_recording;
    Resampler m_resampler;
    std::vector<float> m_mono;
    std::vector<float> m_out;
};

platform::Result<Recording> ReadOpened(SNDFILE* opened, const SF_INFO& info) {
    using platform::Failure;
    SoundFile file(opened);
    Recording recording;
    if (info.channels < 1 || info.channels > kMaxChannels)
        return Failure{"has " + std::to_string(info.channels) + " channels"};
    if (info.samplerate < kMinRate || info.samplerate > kMaxRate)
        return Failure{"has a sample rate of " + std::to_string(info.samplerate) + " Hz"};
    // A header's frame count may lie: the frames are counted as they are read.
    const auto maxFrames = static_cast<sf_count_t>(kMaxSeconds * info.samplerate);
    if (info.frames > maxFrames && info.frames != SF_COUNT_MAX)
        return Failure{"is longer than 10 minutes"};

    Converter converter(info.channels, info.samplerate, recording);
    if (platform::Outcome started = converter.Start(); !started.ok())
        return Failure{started.reason()};
    const size_t chunkFrames =
        std::max<size_t>(1, kChunkSamples / static_cast<size_t>(info.channels));
    std::vector<float> chunk(chunkFrames * static_cast<size_t>(info.channels));
    sf_count_t total = 0;
    for (;;) {
        const sf_count_t got = Sndfile()->sf_readf_float(file.get(), chunk.data(),
                                                         static_cast<sf_count_t>(chunkFrames));
        if (got < 0)
            return Failure{Sndfile()->sf_strerror(file.get())};
        total += got;
        if (total > maxFrames)
            return Failure{"is longer than 10 minutes"};
        const bool last = got == 0;
        if (platform::Outcome added = converter.Add(chunk.data(), static_cast<size_t>(got), last);
            !added.ok())
            return Failure{added.reason()};
        if (last)
            break;
    }
    if (Sndfile()->sf_error(file.get()) != SF_ERR_NO_ERROR)
        return Failure{Sndfile()->sf_strerror(file.get())};
    // A few frames at a high rate may resample to nothing at all.
    if (total == 0 || recording.samples.empty())
        return Failure{"holds no sound"};
    return recording;
}

} // namespace

platform::Result<Recording> ReadRecording(const std::string& path) {
    if (!Sndfile())
        return platform::Failure{platform::LaterLibraryProblem(TOVALEEN_SNDFILE_SONAME)};
    SF_INFO info{};
    SNDFILE* file = Sndfile()->sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return platform::Failure{Sndfile()->sf_strerror(nullptr)};
    return ReadOpened(file, info);
}

platform::Result<Recording> ReadRecordingBytes(std::string_view bytes) {
    SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
    MemoryFile memory{bytes};
    if (!Sndfile())
        return platform::Failure{platform::LaterLibraryProblem(TOVALEEN_SNDFILE_SONAME)};
    SF_INFO info{};
    SNDFILE* file = Sndfile()->sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!file)
        return platform::Failure{Sndfile()->sf_strerror(nullptr)};
    return ReadOpened(file, info);
}

platform::Outcome WriteFlac(const std::string& path, const Recording& recording) {
    if (!Sndfile())
        return platform::Failure{platform::LaterLibraryProblem(TOVALEEN_SNDFILE_SONAME)};
    // Made with its mode, never through a link, so that no other user ever sees it readable.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return platform::Failure{"can't make " + path + ": " + std::strerror(errno)};
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* file = Sndfile()->sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!file) {
        const std::string reason = Sndfile()->sf_strerror(nullptr);
        ::close(fd);
        ::unlink(path.c_str());
        return platform::Failure{"can't write " + path + ": " + reason};
    }
    const auto count = static_cast<sf_count_t>(recording.samples.size());
    const bool whole = Sndfile()->sf_write_short(file, recording.samples.data(), count) == count;
    const std::string reason = Sndfile()->sf_strerror(file);
    const bool closed = Sndfile()->sf_close(file) == 0;
    if (whole && closed)
        return {};
    ::unlink(path.c_str());
    return platform::Failure{"can't write " + path + ": " + reason};
}

} // namespace listen
