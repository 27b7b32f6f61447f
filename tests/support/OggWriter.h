#pragma once
// Ogg Vorbis files for test fixtures, encoded in the test itself.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Interleaved float samples (-1 .. 1) of `channels` channels at `sampleRate`
// encoded as Ogg Vorbis (quality -0.1 .. 1). Throws std::runtime_error when
// the encoder refuses the format.
std::vector<std::uint8_t> encodeOgg(const std::vector<float>& interleaved, int channels, int sampleRate,
                                    float quality = 0.3f);

// A sine tone of `frames` sample frames, the same on every channel.
std::vector<float> sineWave(std::int64_t frames, int channels, int sampleRate, double hz = 440.0,
                            double amplitude = 0.5);
// Silence of `frames` sample frames.
std::vector<float> silence(std::int64_t frames, int channels);

// `ogg` damaged: the sample positions of its pages from the first that ends
// past `frame` to the one before the last moved on by `jump` frames (their
// checksums mended), so that the stream's position jumps there and stays
// off while its length (from the last page) stays as it was.
std::vector<std::uint8_t> jumpGranule(std::vector<std::uint8_t> ogg, std::int64_t frame, std::int64_t jump);

// Writes bytes to a file (creating its folder); throws on failure.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace testsupport
