/*
 * Renders a sound description in JSON to PCM samples by adding notes into one buffer. "tones"
 * places single notes by time in seconds, while "tracks" steps through text patterns on a grid
 * derived from the tempo; both end in renderNote, which computes oscillator, filter and envelope
 * sample by sample and mixes through Buffer::add. One noise generator, seeded once per render, is
 * shared by all notes, so the order of rendering affects the noise. The finished mix is scaled
 * down if it is too loud.
 */
#include "content/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace tools {

namespace {

constexpr double kPi = 3.14159265358979323846;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

Wave parseWave(const JsonNode& n) {
    std::string w = n.asString();
    if (w == "sine") return Wave::Sine;
    if (w == "triangle") return Wave::Triangle;
    if (w == "square") return Wave::Square;
    if (w == "saw") return Wave::Saw;
    if (w == "noise") return Wave::Noise;
    n.fail("unknown wave \"" + w + "\" (sine, triangle, square, saw, noise)");
}

// A small deterministic generator (xorshift), independent of the C library.
struct Noise {
    // Must never be zero, because the shifts and xors would then yield zero forever. The
    // constructor replaces a zero seed, and the steps in next never turn a nonzero state into
    // zero.
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state to the range -1 to 1: a state of 2147483648 gives 0.
        return float(state) / 2147483648.0f - 1.0f;
    }
};

struct Voice {
    Wave wave = Wave::Sine;
    double volume = 0.5;
    double attack = 0.005;
    double release = 0.05;
    double decay = 0;     // exponential time constant in seconds; 0 = none
    double pan = 0;       // -1 left .. 1 right
    double lowpass = 0;   // one-pole cut-off in Hz; 0 = none
    double vibrato = 0;   // depth in semitones at 5.5 Hz
};

// Keys that are absent keep the defaults of Voice. It does not call finish, since the callers
// still have keys of their own to read from the same node.
void readVoice(const JsonNode& n, Voice& v) {
    if (auto w = n.get("wave")) v.wave = parseWave(*w);
    v.volume = n.getNumber("volume", v.volume);
    v.attack = n.getNumber("attack", v.attack);
    v.release = n.getNumber("release", v.release);
    v.decay = n.getNumber("decay", v.decay);
    v.pan = n.getNumber("pan", v.pan);
    v.lowpass = n.getNumber("lowpass", v.lowpass);
    v.vibrato = n.getNumber("vibrato", v.vibrato);
    if (v.attack < 0 || v.release < 0 || v.decay < 0) n.fail("attack, release and decay must not be negative");
    if (v.pan < -1 || v.pan > 1) n.fail("pan must lie in [-1, 1]");
}

// Expects phase as a fraction of a cycle, from 0 up to but not including 1.
double waveValue(Wave w, double phase, Noise& noise) {
    switch (w) {
    case Wave::Sine: return std::sin(2 * kPi * phase);
    // Starts at -1 for phase 0, reaches 1 at 0.5 and falls back.
    case Wave::Triangle: return 1.0 - 4.0 * std::abs(phase - 0.5);
    // tanh flattens the sine into a square with rounded edges; dividing by tanh(4) restores the
    // peak to 1.
    case Wave::Square: return std::tanh(4.0 * std::sin(2 * kPi * phase)) / std::tanh(4.0);
    case Wave::Saw: {
        // A few harmonics: bright but without the aliasing of a naive ramp.
        double s = 0;
        for (int k = 1; k <= 8; ++k) s += std::sin(2 * kPi * phase * k) / k;
        // The eight harmonics add up to about 1.67 at the highest point, so the factor brings the
        // peak to roughly 0.92.
        return s * 0.55;
    }
    case Wave::Noise: return noise.next();
    }
    return 0;
}

// The mix target, with frames interleaved in data. Notes are added on top of each other without
// limiting, so values may exceed 1 until render scales them.
struct Buffer {
    std::vector<float> data;
    int channels;
    int rate;
    long frames;
    bool wrap;
    void add(long frame, float left, float right) {
        // With wrap set, the tail of a note that passes the end is added at the start, so a loop
        // continues across its seam: of 1000 frames, frame 1010 lands on 10. Otherwise the tail is
        // cut off.
        if (frame >= frames) {
            if (!wrap) return;
            frame %= frames;
        }
        if (frame < 0) return;
        if (channels == 1) data[std::size_t(frame)] += left;
        else {
            data[std::size_t(frame * 2)] += left;
            data[std::size_t(frame * 2 + 1)] += right;
        }
    }
};

// One note: from `start` for `duration` seconds, gliding from f0 to f1.
void renderNote(Buffer& out, const Voice& v, double start, double duration, double f0, double f1, Noise& noise) {
    const double rate = out.rate;
    const long first = long(std::llround(start * rate));
    // The release is appended after the duration, so a note occupies more time than its nominal
    // length.
    const long length = long(std::llround((duration + v.release) * rate));
    double phase = 0;
    double filtered = 0;
    // Smoothing factor of the one-pole low-pass below. At 1 the filter passes each sample
    // unchanged.
    const double alpha = v.lowpass > 0 ? 1.0 - std::exp(-2 * kPi * v.lowpass / rate) : 1.0;
    // Constant-power panning: the squares of both gains always add up to 2. The centre gives 1 on
    // each side, and hard left gives about 1.41 and 0. Mono ignores pan.
    const double gainL = out.channels == 1 ? 1.0 : std::cos((v.pan + 1) * kPi / 4) * std::sqrt(2.0);
    const double gainR = out.channels == 1 ? 1.0 : std::sin((v.pan + 1) * kPi / 4) * std::sqrt(2.0);
    for (long i = 0; i < length; ++i) {
        double t = i / rate;
        double env = 1.0;
        if (v.attack > 0 && t < v.attack) env = t / v.attack;
        // Fades linearly after the duration: with duration 0.5 and release 0.05 the factor at
        // 0.525 s is 0.5. It multiplies the attack value, so a note shorter than its attack fades
        // from the level it had reached.
        if (t > duration) env *= v.release > 0 ? std::max(0.0, 1.0 - (t - duration) / v.release) : 0.0;
        if (v.decay > 0) env *= std::exp(-t / v.decay);
        double f = f0;
        // Glides by equal ratios, which sounds like an even change of pitch: from 440 to 880 the
        // midpoint is about 622 Hz, not 660. The minimum holds f1 during the release.
        if (f1 != f0) f = f0 * std::pow(f1 / f0, duration > 0 ? std::min(1.0, t / duration) : 1.0);
        if (v.vibrato > 0) f *= std::pow(2.0, v.vibrato * std::sin(2 * kPi * 5.5 * t) / 12.0);
        double s = waveValue(v.wave, phase, noise);
        // The phase is accumulated rather than computed from t, so a changing frequency causes no
        // jump in the wave. Removing the whole part keeps it in the range waveValue expects.
        phase += f / rate;
        phase -= std::floor(phase);
        filtered += alpha * (s - filtered);
        float value = float(filtered * env * v.volume);
        out.add(first + i, float(value * gainL), float(value * gainR));
    }
}

struct Token {
    enum Kind { Rest, Hold, Note } kind;
    double freq = 0;
};

// Splits the text at blanks into one token per step. A bar sign is for the reader and takes no
// step, so "C4 - | . x" has four steps. "x" plays at hitFrequency.
std::vector<Token> parsePattern(const JsonNode& n, double hitFrequency) {
    std::vector<Token> out;
    std::istringstream in(n.asString());
    std::string word;
    while (in >> word) {
        if (word == "|") continue;
        if (word == ".") out.push_back({Token::Rest});
        else if (word == "-") out.push_back({Token::Hold});
        else if (word == "x") out.push_back({Token::Note, hitFrequency});
        else {
            try {
                out.push_back({Token::Note, SoundSynth::noteFrequency(word)});
            } catch (const std::invalid_argument&) {
                // Turns the plain exception of noteFrequency into an error on the JSON node, so
                // that the message points to the pattern.
                n.fail("bad pattern step \"" + word + "\" (a note such as C4, F#3, Bb2; x; . or -)");
            }
        }
    }
    return out;
}

} // namespace

double SoundSynth::noteFrequency(const std::string& name) {
    // Semitones above C. Octaves begin at C, so A and B have the highest values.
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::invalid_argument("bad note " + name);
    int semitone = base[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') { ++semitone; ++i; }
    else if (name[i] == 'b') { --semitone; ++i; }
    if (i >= name.size()) throw std::invalid_argument("bad note " + name);
    int octave = 0;
    bool negative = false;
    if (name[i] == '-') { negative = true; ++i; }
    if (i >= name.size()) throw std::invalid_argument("bad note " + name);
    for (; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') throw std::invalid_argument("bad note " + name);
        octave = octave * 10 + (name[i] - '0');
    }
    if (negative) octave = -octave;
    // C4 becomes (4 + 1) * 12 + 0 = 60, and A4 becomes 69, the 440 Hz reference. An accidental may
    // cross the octave: Cb4 gives 59, the same as B3.
    int midi = (octave + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

SoundSynth::Result SoundSynth::render(const JsonNode& synth, bool loop, std::uint32_t seed, int sampleRate) {
    Result result;
    result.sampleRate = sampleRate;
    result.channels = synth.getInt("channels", 1);
    if (result.channels != 1 && result.channels != 2) synth.at("channels").fail("channels must be 1 or 2");

    double beat = 0;
    double length = 0;
    if (synth.has("tempo")) {
        double tempo = synth.getNumber("tempo");
        if (tempo <= 0) synth.at("tempo").fail("tempo must be positive");
        beat = 60.0 / tempo;
        int bars = synth.getInt("bars");
        int beatsPerBar = synth.getInt("beatsPerBar", 4);
        if (bars <= 0 || beatsPerBar <= 0) synth.fail("bars and beatsPerBar must be positive");
        // Tempo 120 with 2 bars of 4 beats gives a beat of 0.5 s and a length of 4 s.
        length = bars * beatsPerBar * beat;
    }
    // An explicit length replaces the one computed from bars, while beat stays set for the tracks.
    if (synth.has("length")) length = synth.getNumber("length");
    // Written as a negation so that a NaN length is refused as well.
    if (!(length > 0) || length > 120) synth.fail("the sound needs a length between 0 and 120 seconds (\"length\" or \"tempo\" with \"bars\")");

    Buffer out{{}, result.channels, sampleRate, long(std::llround(length * sampleRate)), loop};
    out.data.assign(std::size_t(out.frames * out.channels), 0.0f);
    // Unsigned arithmetic wraps by definition, so a given seed produces the same noise on every
    // platform.
    Noise noise(seed * 2654435761u + 12345u);

    if (auto tones = synth.get("tones")) {
        for (const JsonNode& t : tones->items()) {
            Voice v;
            readVoice(t, v);
            double at = t.getNumber("at", 0);
            double duration = t.getNumber("duration");
            double f0 = t.getNumber("freq", 440);
            double f1 = t.getNumber("to", f0);
            if (f0 <= 0 || f1 <= 0) t.fail("frequencies must be positive");
            if (at < 0 || duration < 0) t.fail("\"at\" and \"duration\" must not be negative");
            t.finish();
            renderNote(out, v, at, duration, f0, f1, noise);
        }
    }
    if (auto tracks = synth.get("tracks")) {
        if (beat <= 0) synth.fail("\"tracks\" need a \"tempo\"");
        for (const JsonNode& tr : tracks->items()) {
            Voice v;
            readVoice(tr, v);
            double step = tr.getNumber("step", 0.5) * beat;
            double hit = tr.getNumber("freq", 440);
            double glide = tr.getNumber("glide", 1.0); // end frequency as a factor of the start
            double gate = tr.getNumber("gate", 0.9);   // part of the note's length that sounds
            if (step <= 0 || hit <= 0 || glide <= 0 || gate <= 0) tr.fail("step, freq, glide and gate must be positive");
            std::vector<Token> steps = parsePattern(tr.at("pattern"), hit);
            tr.finish();
            // A pattern without steps, such as one of bar signs alone, must be skipped, because
            // the step index below is taken modulo steps.size().
            if (steps.empty()) continue;
            // The pattern repeats to fill the sound.
            long total = long(std::floor(length / step + 1e-9));
            // total counts the whole steps that fit; the small addition keeps a quotient a hair
            // below 16 from being floored to 15. Hold steps are passed over here because the note
            // before them has already counted them, so a hold after a rest is silent.
            for (long i = 0; i < total; ++i) {
                const Token& tok = steps[std::size_t(i) % steps.size()];
                if (tok.kind != Token::Note) continue;
                long held = 1;
                while (i + held < total && steps[std::size_t(i + held) % steps.size()].kind == Token::Hold) ++held;
                // Each hold lengthens the note by a step, even across a repeat of the pattern: a
                // note with two holds at step 0.25 and gate 0.9 lasts 3 * 0.25 * 0.9 = 0.675 s.
                renderNote(out, v, i * step, held * step * gate, tok.freq, tok.freq * glide, noise);
            }
        }
    }
    synth.allow("length");
    synth.finish();

    float peak = 0;
    for (float s : out.data) peak = std::max(peak, std::abs(s));
    // Scales the whole sound by one factor, which keeps the balance between notes: a peak of 1.9
    // halves every sample. Quieter sounds are not raised.
    if (peak > 0.95f) {
        float k = 0.95f / peak;
        for (float& s : out.data) s *= k;
    }
    result.samples = std::move(out.data);
    return result;
}

} // namespace tools
