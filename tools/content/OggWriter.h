#pragma once
#include <string>
#include <vector>

namespace tools {

// Encodes PCM as Ogg Vorbis. The output depends only on the samples and the
// settings: the stream serial number is fixed and no time stamp or random
// value is written, so a rebuild gives the same bytes.
class OggWriter {
public:
    // samples: interleaved, channels 1 or 2, values in [-1, 1]; quality -0.1 to 1.
    static std::vector<unsigned char> encode(const std::vector<float>& samples, int channels, int sampleRate,
                                             float quality = 0.4f);
    static void write(const std::string& path, const std::vector<float>& samples, int channels, int sampleRate,
                      float quality = 0.4f);
};

} // namespace tools
