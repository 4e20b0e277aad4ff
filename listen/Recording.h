#pragma once
// A recording of a child reading, as the recognizer hears it: 16 kHz mono 16-bit samples.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

namespace listen {

// The rate the models hear at.
inline constexpr int kSampleRate = 16000;
// A page is read in minutes; a longer recording is refused rather than decoded.
inline constexpr double kMaxSeconds = 600.0;

struct Recording {
    std::vector<int16_t> samples; // kSampleRate a second, one channel
    double seconds() const { return static_cast<double>(samples.size()) / kSampleRate; }
};

// Reads the sound file at `path` (WAV, FLAC, Ogg Vorbis or Opus, MP3: whatever libsndfile
// reads), mixes its channels down and resamples it to kSampleRate. Samples that are not
// numbers read as silence; a recording longer than kMaxSeconds, one without samples, and one
// that libsndfile refuses fail with the reason.
platform::Result<Recording> ReadRecording(const std::string& path);

// The same for a file held in memory.
platform::Result<Recording> ReadRecordingBytes(std::string_view bytes);

// Writes the recording as a new FLAC file at `path` that its owner alone may read (mode 0600):
// a child's voice is theirs. An existing file is never written over; what could not be written
// whole is removed, and the reason given.
platform::Outcome WriteFlac(const std::string& path, const Recording& recording);

} // namespace listen
