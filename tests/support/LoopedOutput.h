#pragma once
// Compares what the loopback output mixed with a reference: one pass of a
// sound rendered alone, from the render step at which it started.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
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

// One looping layer of a mix: one decoded pass (stereo, interleaved), the
// level it plays at and the output frame where its first pass begins.
struct LoopedLayer {
    const std::vector<std::int16_t>* pass;
    double gain;
    std::int64_t start;
    std::int64_t frames() const { return static_cast<std::int64_t>(pass->size() / 2); }
};

// What the layers mix to at output frame `frame`, channel `c`: each layer's
// pass repeated on the sample from its start, silent before it.
inline double mixedAt(const std::vector<LoopedLayer>& layers, std::int64_t frame, int c) {
    double sum = 0;
    for (const LoopedLayer& l : layers) {
        if (frame < l.start || l.frames() <= 0) continue;
        std::int64_t at = (frame - l.start) % l.frames();
        sum += l.gain * (*l.pass)[static_cast<std::size_t>(at * 2 + c)];
    }
    return sum;
}

// The frame of [from, to) where `got` (stereo frames from output frame 0)
// strays furthest from the layers' mix, and by how much.
inline std::pair<std::int64_t, double> worstStray(const std::vector<std::int16_t>& got,
                                                  const std::vector<LoopedLayer>& layers, std::int64_t from,
                                                  std::int64_t to) {
    std::pair<std::int64_t, double> worst{-1, 0.0};
    to = std::min(to, static_cast<std::int64_t>(got.size() / 2));
    for (std::int64_t f = from; f < to; ++f)
        for (int c = 0; c < 2; ++c) {
            double d = std::abs(got[static_cast<std::size_t>(f * 2 + c)] - mixedAt(layers, f, c));
            if (d > worst.second) worst = {f, d};
        }
    return worst;
}

// Moves the layers from `firstMoved` on by one amount, the one in
// [minShift, maxShift] that makes the frames [from, from + span) of `got`
// match the mix best (OpenAL starts a source a few frames into the render
// step that starts it); returns it.
inline std::int64_t alignStarts(const std::vector<std::int16_t>& got, std::vector<LoopedLayer>& layers,
                                std::int64_t from, std::int64_t span, std::int64_t minShift, std::int64_t maxShift,
                                std::size_t firstMoved = 0) {
    std::int64_t best = minShift;
    double bestError = -1;
    for (std::int64_t shift = minShift; shift <= maxShift && bestError != 0; ++shift) {
        std::vector<LoopedLayer> moved = layers;
        for (std::size_t i = firstMoved; i < moved.size(); ++i) moved[i].start += shift;
        double error = 0;
        for (std::int64_t f = from; f < from + span; f += 3)
            error += std::abs(got[static_cast<std::size_t>(f * 2)] - mixedAt(moved, f, 0));
        if (bestError < 0 || error < bestError) {
            bestError = error;
            best = shift;
        }
    }
    for (std::size_t i = firstMoved; i < layers.size(); ++i) layers[i].start += best;
    return best;
}

}  // namespace testsupport
