/*
 * Tests the sound tools by measuring what they produce. Samples are encoded to Ogg Vorbis in
 * memory, decoded again with libvorbisfile and compared in length, format and waveform; decode
 * does this through readMem, which keeps its place in a MemoryOgg, so no file is written.
 * Synthesised sounds go through renderJson, which parses a JSON text and renders it with a fixed
 * last argument, so that equal texts give render equal input. Their frame counts, peak levels and
 * error paths are then checked.
 */
#include "content/OggWriter.h"
#include "content/SoundSynth.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>

using tools::OggWriter;
using tools::SoundSynth;

namespace {

struct MemoryOgg {
    // Borrowed, not owned: the vector must outlive the decoding.
    const std::vector<unsigned char>* bytes;
    std::size_t at = 0;
};

// Keeps the contract of fread, which vorbisfile expects: the result counts whole items, and 0
// means the end. With 10 bytes left, a request for 4096 items of 1 byte copies 10 and returns 10;
// the next one returns 0.
size_t readMem(void* dst, size_t size, size_t count, void* src) {
    auto* m = static_cast<MemoryOgg*>(src);
    size_t n = std::min(size * count, m->bytes->size() - m->at);
    std::memcpy(dst, m->bytes->data() + m->at, n);
    m->at += n;
    return size ? n / size : 0;
}

struct Decoded {
    long frames = 0;
    int channels = 0;
    long rate = 0;
    std::vector<float> samples;
};

// A stream that can't be opened gives a Decoded of zeros, so a bad encoding fails the caller's
// expectations on counts.
Decoded decode(const std::vector<unsigned char>& bytes) {
    MemoryOgg mem{&bytes};
    // Without a seek callback vorbisfile reads the data strictly forwards, and without a close
    // callback it leaves the source to the caller.
    ov_callbacks cb{readMem, nullptr, nullptr, nullptr};
    OggVorbis_File vf;
    Decoded d;
    if (ov_open_callbacks(&mem, &vf, nullptr, 0, cb) != 0) return d;
    vorbis_info* info = ov_info(&vf, -1);
    d.channels = info->channels;
    d.rate = info->rate;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        // Zero is the end and a negative number an error. Both stop the loop, so a damaged stream
        // comes out short.
        if (n <= 0) break;
        // pcm has one buffer per channel, owned by the decoder and good only until the next read,
        // so the samples are copied out here, interleaved as the encoder takes them.
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < d.channels; ++c) d.samples.push_back(pcm[c][i]);
        d.frames += n;
    }
    ov_clear(&vf);
    return d;
}

} // namespace

// Vorbis codes whole blocks, so the stream must record where the sound really ends. Lengths such
// as 1 and 100003 would come back padded if it did not.
TEST(OggWriter, DecodesToExactlyTheFramesWritten) {
    for (int channels : {1, 2}) {
        for (long frames : {1L, 1000L, 44100L, 100003L}) {
            std::vector<float> pcm(std::size_t(frames * channels));
            for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = 0.5f * std::sin(float(i) * 0.05f);
            Decoded d = decode(OggWriter::encode(pcm, channels, 44100));
            EXPECT_EQ(d.frames, frames) << channels << " channels";
            EXPECT_EQ(d.channels, channels);
            EXPECT_EQ(d.rate, 44100);
        }
    }
}

// An Ogg stream carries a serial number, so equal bytes also require that number to be the same on
// each run.
TEST(OggWriter, SameSamplesGiveSameBytes) {
    std::vector<float> pcm(20000);
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = 0.3f * std::sin(float(i) * 0.01f);
    EXPECT_EQ(OggWriter::encode(pcm, 1, 22050), OggWriter::encode(pcm, 1, 22050));
}

TEST(OggWriter, KeepsTheSignal) {
    // A 441 Hz tone survives encoding: the decoded wave is close to the original.
    std::vector<float> pcm(44100);
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = 0.5f * std::sin(2.0f * 3.14159265f * 441.0f * float(i) / 44100.0f);
    Decoded d = decode(OggWriter::encode(pcm, 1, 44100));
    ASSERT_EQ(d.samples.size(), pcm.size());
    double err = 0, energy = 0;
    // The first and last 1000 samples are left out, so errors at the ends of the stream do not
    // count.
    for (std::size_t i = 1000; i < pcm.size() - 1000; ++i) {
        err += (d.samples[i] - pcm[i]) * (d.samples[i] - pcm[i]);
        energy += pcm[i] * pcm[i];
    }
    // Under 1% of the energy means an error below a tenth of the signal's effective level.
    EXPECT_LT(err / energy, 0.01);
}

// Equal temperament from A4 = 440 Hz: C4 lies 9 semitones lower, 440 * 2^(-9/12) = 261.6256.
// Sharps and flats of the same pitch agree, octaves may be negative, and a missing octave or a
// small letter is refused.
TEST(SoundSynth, NoteNames) {
    struct Case {
        const char* name;
        double hz;
    } cases[] = {{"A4", 440.0}, {"A3", 220.0}, {"C4", 261.6256}, {"C#4", 277.1826}, {"Db4", 277.1826}, {"B-1", 15.4339}};
    for (const Case& c : cases) EXPECT_NEAR(SoundSynth::noteFrequency(c.name), c.hz, 0.001) << c.name;
    for (const char* bad : {"H4", "A", "A#", "Cx4", "a4"}) EXPECT_THROW(SoundSynth::noteFrequency(bad), std::invalid_argument) << bad;
}

namespace {
SoundSynth::Result renderJson(const char* text, bool loop) {
    static nlohmann::ordered_json doc; // kept alive for the node
    doc = nlohmann::ordered_json::parse(text);
    return SoundSynth::render(tools::JsonNode(&doc, "sounds.json", "/synth"), loop, 7);
}
} // namespace

// 0.5 s at 44100 frames a second is 22050 frames. A frame spans all channels, so 3 stereo seconds
// are 132300, not twice that.
TEST(SoundSynth, LengthFromSecondsOrFromTempo) {
    EXPECT_EQ(renderJson(R"({"length": 0.5, "tones": []})", false).frames(), 22050);
    // 120 beats a minute, 2 bars of 3 beats: 3 seconds, stereo.
    SoundSynth::Result r = renderJson(R"({"channels": 2, "tempo": 120, "beatsPerBar": 3, "bars": 2, "tracks": []})", true);
    EXPECT_EQ(r.frames(), 132300);
    EXPECT_EQ(r.channels, 2);
}

// The note runs from 0.9 s to 1.2 s in a sound of 1.0 s. Played once, the last 0.2 s are cut off;
// in a loop they are added at the start, which the first 4410 samples (0.1 s) show.
TEST(SoundSynth, ALoopWrapsItsLastNoteRoundToTheStart) {
    const char* text = R"({"length": 1.0, "tones": [{"wave": "sine", "at": 0.9, "duration": 0.3, "freq": 440, "attack": 0}]})";
    SoundSynth::Result once = renderJson(text, false);
    SoundSynth::Result looped = renderJson(text, true);
    auto peak = [](const SoundSynth::Result& r, long from, long to) {
        float p = 0;
        for (long i = from; i < to; ++i) p = std::max(p, std::abs(r.samples[std::size_t(i)]));
        return p;
    };
    EXPECT_EQ(peak(once, 0, 4410), 0.0f);
    EXPECT_GT(peak(looped, 0, 4410), 0.1f);
    EXPECT_GT(peak(once, 40000, 44100), 0.1f);
}

TEST(SoundSynth, SameDescriptionSameSamplesAndNoiseIsSeeded) {
    const char* text = R"({"length": 0.2, "tones": [{"wave": "noise", "duration": 0.2, "volume": 0.5}]})";
    std::vector<float> a = renderJson(text, false).samples;
    std::vector<float> b = renderJson(text, false).samples;
    EXPECT_EQ(a, b);
    float peak = 0;
    for (float s : a) peak = std::max(peak, std::abs(s));
    // Rules out silence, which would pass the equality check above as well.
    EXPECT_GT(peak, 0.2f);
    EXPECT_LE(peak, 0.95f);
}

// The path leads to the faulty member, under the "/synth" that renderJson gives as root. A missing
// length has no member to point to, so the error names the parent.
TEST(SoundSynth, BadDescriptionsNameTheirPath) {
    struct Case {
        const char* text;
        const char* path;
    } cases[] = {
        {R"({"length": 1, "tones": [{"wave": "sin", "duration": 1}]})", "/synth/tones/0/wave"},
        {R"({"length": 1, "tones": [{"duration": 1, "frq": 3}]})", "/synth/tones/0/frq"},
        {R"({"tempo": 100, "bars": 1, "tracks": [{"pattern": "A4 Q4"}]})", "/synth/tracks/0/pattern"},
        {R"({"tones": []})", "/synth"},
        {R"({"length": 1, "channels": 3})", "/synth/channels"},
    };
    for (const Case& c : cases) {
        try {
            renderJson(c.text, false);
            ADD_FAILURE() << c.text;
        } catch (const tools::SourceError& e) {
            EXPECT_EQ(e.path(), c.path) << e.what();
        }
    }
}
