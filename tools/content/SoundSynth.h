#pragma once
#include "content/JsonNode.h"

#include <cstdint>
#include <vector>

namespace tools {

// Renders a sound described in a content source: single tones with pitch
// glides and envelopes, and for music, note patterns on a tempo grid. A looped
// sound wraps the tails of its last notes round to its start, so that the
// loop point is seamless. Noise comes from a seeded generator: the same
// description always gives the same samples.
class SoundSynth {
public:
    struct Result {
        std::vector<float> samples; // interleaved
        int channels = 1;
        int sampleRate = 44100;
        long frames() const { return long(samples.size()) / channels; }
    };

    // synth: the "synth" object of a sound; seed: mixes into the noise generator.
    static Result render(const JsonNode& synth, bool loop, std::uint32_t seed, int sampleRate = 44100);

    // Frequency of a note name such as "A4", "C#3" or "Eb5"; throws on a bad name.
    static double noteFrequency(const std::string& name);
};

} // namespace tools
