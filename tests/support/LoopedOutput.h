#pragma once
// Compares what the loopback output mixed with a reference: one pass of a
// sound rendered alone, from the render step at which it started.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace testsupport {

// The first frame at which `got` (stereo frames, started at the same render
// step as `once`) differs from `once` repeated every `period` frames by more
// than `tolerance`; -1 when none does. OpenAL starts a source a few frames
// into the step that starts it: those first frames of `once` (up to its first
// sound) stand before the repetition, which runs from there on.
inline std::int64_t firstMismatch(const std::vector<std::int16_t>& got, const std::vector<std::int16_t>& once,
                                  std::int64_t period, int tolerance) {
    std::size_t lead = 0;
    while (lead + 1 < once.size() && std::abs(once[lead]) <= tolerance && std::abs(once[lead + 1]) <= tolerance)
        lead += 2;
    const std::size_t span = static_cast<std::size_t>(period * 2);
    if (lead + span > once.size()) return 0;  // the reference does not hold a whole pass
    for (std::size_t i = 0; i < got.size(); ++i) {
        std::int16_t expected = i < lead ? once[i] : once[lead + (i - lead) % span];
        if (std::abs(got[i] - expected) > tolerance) return static_cast<std::int64_t>(i / 2);
    }
    return -1;
}

// A tone that starts at its crest (`frames` frames, the same on every
// channel): where the output starts sounding is where the tone starts.
inline std::vector<float> crestTone(std::int64_t frames, int channels, int sampleRate, double hz, double amplitude) {
    std::vector<float> out(static_cast<std::size_t>(frames * channels));
    for (std::int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[static_cast<std::size_t>(i * channels + c)] =
                static_cast<float>(amplitude * std::cos(2 * 3.14159265358979323846 * hz * static_cast<double>(i) / sampleRate));
    return out;
}

}  // namespace testsupport
