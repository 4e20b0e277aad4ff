#pragma once
// A narration's recording as the EPUB carries it: MP3, a core media type of EPUB 3 that every
// reading system plays.

#include <filesystem>
#include <string>

#include "platform/Result.h"

namespace epubout {

// The recording's bytes as an MP3 file: an MP3 as it is, any other sound file libsndfile
// reads (WAV, FLAC, Ogg) encoded through LAME. A rate MP3 has no room for, or more than two
// channels, is encoded from the recording mixed down to one channel at 16 kHz, as the
// listening engine hears it.
platform::Result<std::string> Mp3Of(const std::filesystem::path& recording);

} // namespace epubout
