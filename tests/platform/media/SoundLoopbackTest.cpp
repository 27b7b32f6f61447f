// Playback through OpenAL, rendered on demand by the loopback device.
#include "platform/media/AudioSystem.h"
#include "platform/media/NativeAudioSource2.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "support/LoopedOutput.h"
#include "support/OggWriter.h"
#include "support/TraceCapture.h"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

using namespace platform::media;

namespace {

constexpr int RATE = AudioSystem::LOOPBACK_RATE;
constexpr int CHUNK = 441;  // 10 ms: the engine's step

using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

Bytes ogg(const std::vector<float>& samples, int channels, int rate = RATE) {
    return std::make_shared<const std::vector<std::uint8_t>>(testsupport::encodeOgg(samples, channels, rate));
}

// Tone, then silence, then tone: where the output must follow the file.
std::vector<float> toneGapTone(int channels, std::int64_t tone, std::int64_t gap) {
    auto a = testsupport::sineWave(tone, channels, RATE);
    auto g = testsupport::silence(gap, channels);
    std::vector<float> out = a;
    out.insert(out.end(), g.begin(), g.end());
    out.insert(out.end(), a.begin(), a.end());
    return out;
}

// A sine of `frames` played `loops` more times, as an effect or a stream.
struct SineCase {
    const char* what;
    int channels;
    std::int64_t frames;
    bool stream;
    int loops;
};

class Loopback : public ::testing::Test {
protected:
    void SetUp() override { AudioSystem::start(AudioBackend::Loopback); }
    void TearDown() override { AudioSystem::shutdown(); }

    // Renders `frames` in steps of 10 ms with an update after each, as the
    // frame loop does; stops early when `until` turns true.
    void render(std::int64_t frames, const std::function<bool()>& until = {}) {
        std::vector<std::int16_t> buf(CHUNK * 2);
        for (std::int64_t done = 0; done < frames; done += CHUNK) {
            AudioSystem::render(buf.data(), CHUNK);
            out.insert(out.end(), buf.begin(), buf.end());
            AudioSystem::update();
            if (until && until()) return;
        }
    }
    std::int64_t renderedFrames() const { return static_cast<std::int64_t>(out.size() / 2); }
    // Root mean square of the output frames [from, to) of one channel (0 left, 1 right).
    double rms(std::int64_t from, std::int64_t to, int channel = -1) const {
        double sum = 0;
        std::int64_t n = 0;
        for (std::int64_t f = std::max<std::int64_t>(0, from); f < std::min(to, renderedFrames()); ++f)
            for (int c = 0; c < 2; ++c)
                if (channel < 0 || channel == c) {
                    double v = out[static_cast<std::size_t>(f * 2 + c)] / 32768.0;
                    sum += v * v;
                    ++n;
                }
        return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
    }
    // Plays until "soundComplete"; returns the frames rendered until the
    // update that reported it (-1 when it never came within `limit` frames).
    std::int64_t playToEnd(const std::shared_ptr<SoundChannel>& ch, std::int64_t limit) {
        std::int64_t endedAt = -1;
        ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](platform::display::Event&) { endedAt = renderedFrames(); });
        render(limit, [&] { return endedAt >= 0; });
        return endedAt;
    }
    // Lets the last case's fade end, clears the output and plays the case's sine.
    std::shared_ptr<SoundChannel> playSine(const SineCase& c) {
        render(RATE / 10);
        out.clear();
        auto data = ogg(testsupport::sineWave(c.frames, c.channels, RATE), c.channels);
        auto sound = c.stream ? Sound::fromStreamBytes("music.ogg", data) : Sound::fromBytes("effect.ogg", data);
        return sound->play(0, c.loops);
    }
    std::vector<std::int16_t> out;
};

}  // namespace

TEST_F(Loopback, EffectsAndStreamsPlayToTheirEndWithTheRightDuration) {
    // 176000 bytes of 16-bit stereo are 44000 frames: one whole streaming piece.
    const SineCase cases[] = {
        {"short effect", 1, 22050, false, 0},
        {"effect looped once", 2, 13230, false, 1},
        {"stream of several pieces", 2, 110250, true, 0},
        {"stream shorter than a piece", 1, 8820, true, 0},
        {"stream of exactly two pieces", 2, 88000, true, 0},
        {"stream looped once", 2, 66150, true, 1},
        {"short stream looped twice", 1, 13230, true, 2},
    };
    for (const SineCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto ch = playSine(c);
        ASSERT_TRUE(ch);
        AudioSystem::startPending();  // the frame that played it ends
        std::int64_t expected = c.frames * (c.loops + 1);
        std::int64_t endedAt = playToEnd(ch, expected + RATE);
        ASSERT_GE(endedAt, 0) << "never ended";
        // Reported at the first update after the last sample played.
        EXPECT_GE(endedAt, expected);
        EXPECT_LE(endedAt, expected + 2 * CHUNK);
        EXPECT_GT(rms(0, expected - CHUNK), 0.2);              // 0.5 sine: rms ~0.35
        EXPECT_LT(rms(expected + CHUNK, renderedFrames()), 0.001);  // nothing after the end
        EXPECT_EQ(AudioSystem::playingCount(), 0);
    }
}

TEST_F(Loopback, OutputFollowsTheFileWhereItIsSilentAndWhereNot) {
    // 0.5 s tone, 1.5 s silence, 0.5 s tone: the silence spans a streaming piece.
    const std::int64_t tone = RATE / 2, gap = RATE * 3 / 2;
    for (bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "stream" : "effect");
        out.clear();
        auto data = ogg(toneGapTone(2, tone, gap), 2);
        auto sound = stream ? Sound::fromStreamBytes("fixture.ogg", data) : Sound::fromBytes("fixture.ogg", data);
        auto ch = sound->play();
        ASSERT_GE(playToEnd(ch, 3 * RATE), 0);
        const std::int64_t margin = RATE / 20;
        EXPECT_GT(rms(margin, tone - margin), 0.2);
        EXPECT_LT(rms(tone + margin, tone + gap - margin), 0.002);
        EXPECT_GT(rms(tone + gap + margin, 2 * tone + gap - margin), 0.2);
    }
}

TEST_F(Loopback, AStreamPlaysFromAFileAndReportsItsPosition) {
    auto dir = std::filesystem::temp_directory_path() / ("velmora-audio-" + std::to_string(::getpid()));
    std::string path = (dir / "music" / "sound-9.ogg").string();
    testsupport::writeFile(path, *ogg(testsupport::sineWave(RATE * 3, 2, RATE), 2));
    auto sound = Sound::fromStreamFile(path);
    ASSERT_TRUE(sound->hasData());
    EXPECT_NEAR(sound->length(), 3000, 1e-6);
    auto ch = sound->play(1200);
    render(RATE / 2);  // 500 ms
    // Within one 10 ms render step of where it should be.
    EXPECT_NEAR(ch->position(), 1700, 12);
    render(RATE);  // crosses into the stream's third piece
    EXPECT_NEAR(ch->position(), 2700, 12);
    ch->stop();
    double at = ch->position();
    EXPECT_NEAR(at, 2700, 12);
    std::int64_t stoppedAt = renderedFrames();
    render(RATE / 10);
    // Silent once the stop's fade is over.
    EXPECT_LT(rms(stoppedAt + static_cast<std::int64_t>(AudioSystem::STOP_FADE_MS * RATE / 1000), renderedFrames()), 0.001);
    EXPECT_DOUBLE_EQ(ch->position(), at);
    std::filesystem::remove_all(dir);
}

TEST_F(Loopback, OverlappingPlaysOfOneStreamEachDecodeOnTheirOwn) {
    // Two plays of one piece of music, the second starting 0.7 s later: each
    // must keep its own position and end after its own full length.
    const std::int64_t frames = RATE * 2;
    auto sound = Sound::fromStreamBytes("music.ogg", ogg(testsupport::sineWave(frames, 2, RATE), 2));
    auto first = sound->play();
    std::int64_t firstEnd = -1, secondEnd = -1;
    first->addEventListener(SoundChannel::SOUND_COMPLETE, [&](platform::display::Event&) { firstEnd = renderedFrames(); });
    render(RATE * 7 / 10);
    auto second = sound->play();
    second->addEventListener(SoundChannel::SOUND_COMPLETE, [&](platform::display::Event&) { secondEnd = renderedFrames(); });
    render(RATE / 2);
    EXPECT_NEAR(first->position(), 1200, 12);
    EXPECT_NEAR(second->position(), 500, 12);
    render(frames, [&] { return secondEnd >= 0; });
    EXPECT_GE(firstEnd, frames);
    EXPECT_LE(firstEnd, frames + 2 * CHUNK);
    EXPECT_GE(secondEnd, frames + RATE * 7 / 10);
    EXPECT_LE(secondEnd, frames + RATE * 7 / 10 + 3 * CHUNK);
}

TEST_F(Loopback, EverySoundPlaysOnWhileTheFramesStall) {
    // A scene that loads or a frame that stalls for 5 s (no update at all,
    // longer than a stream's two queued pieces, 2 s of stereo or 4 s of mono,
    // and than two passes of a looped clip): the output is fed apart from
    // the frames, so every sound plays on through the stall, with no 50 ms
    // gap, and its end is still reported on time by the first update after it.
    const SineCase cases[] = {
        {"stream of several pieces", 2, RATE * 6, true, 0},
        {"mono stream", 1, RATE * 7, true, 0},
        {"short stream looped", 2, RATE / 2, true, 13},
        {"looped effect clip", 1, RATE / 5, false, 29},
        {"looped stereo effect", 2, RATE / 4, false, 23},
    };
    const std::int64_t stallFrames = RATE * 5;
    const std::int64_t window = RATE / 20;
    for (const SineCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto ch = playSine(c);
        ASSERT_TRUE(ch);
        AudioSystem::startPending();  // the frame that played it ends, then the stall
        std::vector<std::int16_t> stall(static_cast<std::size_t>(stallFrames * 2));
        AudioSystem::render(stall.data(), static_cast<int>(stallFrames));
        out.insert(out.end(), stall.begin(), stall.end());
        double quietest = 1;
        std::int64_t quietestAt = 0;
        for (std::int64_t f = 0; f + window <= stallFrames; f += window)
            if (double r = rms(f, f + window); r < quietest) {
                quietest = r;
                quietestAt = f;
            }
        EXPECT_GT(quietest, 0.2) << "a gap at " << quietestAt * 1000 / RATE << " ms of the stall";
        const std::int64_t expected = c.frames * (c.loops + 1);
        const std::int64_t endedAt = playToEnd(ch, expected);
        ASSERT_GE(endedAt, 0) << "never ended";
        EXPECT_GE(endedAt, expected);
        EXPECT_LE(endedAt, expected + 2 * CHUNK);
        EXPECT_LT(rms(expected + CHUNK, renderedFrames()), 0.001);  // nothing after the end
    }
}

TEST_F(Loopback, VolumeAndPanShapeTheOutput) {
    auto data = ogg(testsupport::sineWave(RATE, 1, RATE), 1);
    struct Case {
        SoundTransform t;
        double leftOverRight;  // expected ratio of channel levels, roughly
        double level;          // expected overall level relative to full volume
    };
    // Measure full volume, centre first.
    auto reference = Sound::fromBytes("mono.ogg", data)->play();
    render(RATE / 2);
    double full = rms(RATE / 10, RATE / 2);
    reference->stop();
    ASSERT_GT(full, 0.1);
    const Case cases[] = {
        {{0.5, 0}, 1.0, 0.5},
        {{1.0, 1}, 0.0, -1},
        {{1.0, -1}, -1, -1},
    };
    for (const Case& c : cases) {
        out.clear();
        auto ch = Sound::fromBytes("mono.ogg", data)->play(0, 0, c.t);
        render(RATE / 2);
        ch->stop();
        double l = rms(RATE / 10, RATE / 2, 0), r = rms(RATE / 10, RATE / 2, 1);
        if (c.level > 0) {
            EXPECT_NEAR(rms(RATE / 10, RATE / 2) / full, c.level, 0.05);
        }
        if (c.leftOverRight == 1.0) {
            EXPECT_NEAR(l / r, 1.0, 0.05);
        } else if (c.leftOverRight == 0.0) {
            EXPECT_LT(l, r * 0.1) << "panned right";
        } else {
            EXPECT_LT(r, l * 0.1) << "panned left";
        }
    }
    // A stereo clip turned to one side.
    out.clear();
    auto ch = Sound::fromBytes("stereo.ogg", ogg(testsupport::sineWave(RATE, 2, RATE), 2))->play(0, 0, {1.0, 1.0});
    render(RATE / 2);
    EXPECT_LT(rms(RATE / 10, RATE / 2, 0), rms(RATE / 10, RATE / 2, 1) * 0.1);
}

TEST_F(Loopback, StreamingSourceKeepsItsLength) {
    // The length comes from the stream's sample count, whatever is decoded.
    struct Case {
        int channels;
        int rate;
        std::int64_t frames;
        std::int64_t dataLength;
        int lengthMs;
    };
    const Case cases[] = {{2, 44100, 44100, 176400, 1000}, {1, 22050, 33075, 66150, 1500}, {2, 48000, 100000, 400000, 2083}};
    for (const Case& c : cases) {
        auto bytes = ogg(testsupport::sineWave(c.frames, c.channels, c.rate), c.channels, c.rate);
        NativeAudioSource2 src(std::make_unique<VorbisDecoder>("fixture.ogg", bytes), 0, 0);
        src.init();
        EXPECT_EQ(src.dataLength(), c.dataLength);
        EXPECT_EQ(src.samples(), c.frames);
        EXPECT_EQ(src.getLength(), c.lengthMs);
        EXPECT_EQ(src.setLength(5), c.lengthMs) << "a stream keeps its own length";
        EXPECT_EQ(src.getCurrentTime(), 0);
        EXPECT_EQ(src.secondsToBytes(1.0), std::int64_t(2) * c.channels * c.rate);
        EXPECT_DOUBLE_EQ(src.bytesToSeconds(src.dataLength()), double(c.frames) / c.rate);
    }
}

TEST_F(Loopback, AStreamingSourceTakesAPlaceAndSeeksItsStreamOnly) {
    auto bytes = ogg(testsupport::sineWave(44100, 2, 44100), 2, 44100);
    NativeAudioSource2 src(std::make_unique<VorbisDecoder>("fixture.ogg", bytes), 0, 0);
    src.init();
    NativeAudioSource2::Position p = src.setPosition({0.5f, -0.25f, 0.0f, 7.0f});
    EXPECT_EQ(p.w, 7.0f);
    NativeAudioSource2::Position back = src.getPosition();
    EXPECT_EQ(back.x, 0.5f);
    EXPECT_EQ(back.y, -0.25f);
    EXPECT_EQ(back.z, 0.0f);
    // Seeking moves the stream, not the time the source reports (nothing is queued yet).
    src.seek(0.5);
    EXPECT_EQ(src.getCurrentTime(), 0);
}

TEST_F(Loopback, StreamSeeksStayInsideTheSoundAndBytePositionsConvertAnyTime) {
    auto bytes = ogg(testsupport::sineWave(44100, 2, 44100), 2, 44100);
    auto owned = std::make_unique<VorbisDecoder>("fixture.ogg", bytes);
    VorbisDecoder& stream = *owned;
    NativeAudioSource2 src(std::move(owned), 0, 0);
    src.init();
    // seconds -> stream frame after seek (-1: refused, the stream stays where it was)
    const std::pair<double, std::int64_t> seeks[] = {
        {0.5, 22050}, {1e300, 44100}, {std::nan(""), -1}, {0.25, 11025}, {HUGE_VAL, -1}, {-3, 0}, {-HUGE_VAL, -1},
    };
    std::int64_t at = 0;
    for (auto [seconds, frame] : seeks) {
        velmora::test::TraceCapture trace;
        src.seek(seconds);
        if (frame >= 0) at = frame;
        EXPECT_EQ(stream.tellFrame(), at) << seconds;
        EXPECT_EQ(trace.contains("seek refused"), frame < 0) << seconds;
    }
    // seconds -> bytes: the product, truncated, whatever the stream's length
    // (a conversion, not a position); only the Int range bounds it, and a
    // non-finite time is refused as 0.
    constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max(), bottom = std::numeric_limits<std::int64_t>::min();
    const std::pair<double, std::int64_t> positions[] = {
        {0.5, 88200},  {2, 352800},   {-1, -176400},       {1e-9, 0},       {-0.25, -44100},    {1e300, top},
        {-1e300, bottom}, {std::nan(""), 0}, {HUGE_VAL, 0}, {-HUGE_VAL, 0},
    };
    for (auto [seconds, bytesAt] : positions) {
        velmora::test::TraceCapture trace;
        EXPECT_EQ(src.secondsToBytes(seconds), bytesAt) << seconds;
        EXPECT_EQ(trace.contains("secondsToBytes refused"), !std::isfinite(seconds)) << seconds;
    }
    // Both ways round, inside and outside the stream.
    for (double seconds : {0.0, 0.25, 1.0, 2.0, -1.0, 3600.0})
        EXPECT_DOUBLE_EQ(src.bytesToSeconds(src.secondsToBytes(seconds)), seconds) << seconds;
}



TEST_F(Loopback, ARepeatedStreamRunsOnIntoItsNextPassOnTheSample) {
    // One pass is a whole streaming piece and 300 frames: cut at the end of
    // the pass, the second piece would be 7 ms long, less than one update
    // step, and the source would run dry before the update refilled it.
    const std::int64_t pass = 88000 + 300;
    auto sound = Sound::fromStreamBytes("music.ogg", ogg(testsupport::crestTone(pass, 1, RATE, 300.0, 0.5), 1));
    // What one pass sounds like on this output.
    sound->play();
    AudioSystem::startPending();
    render(pass + RATE / 10);  // the pass has ended
    std::vector<std::int16_t> once = out;
    out.clear();
    const int passes = 12;
    auto ch = sound->play(0, passes - 1);
    AudioSystem::startPending();
    render(pass * passes);
    out.resize(static_cast<std::size_t>(pass * passes * 2));
    EXPECT_EQ(testsupport::firstMismatch(out, once, pass, 16), -1);
    EXPECT_GT(rms(0, renderedFrames()), 0.2);
}

TEST_F(Loopback, SoundsPlayedInOneFrameStartTogetherAtTheFramesEnd) {
    // The output mixes while the frame's code runs (here: 5 ms rendered
    // between the two plays and before the volume is set); what the frame
    // played starts when it ends, together and at the volume it was left at.
    const std::int64_t frames = RATE;
    auto data = ogg(testsupport::crestTone(frames, 2, RATE, 500.0, 0.3), 2);
    auto music = Sound::fromStreamBytes("music.ogg", data);
    auto effect = Sound::fromBytes("effect.ogg", data);
    music->play();
    AudioSystem::startPending();
    render(frames + RATE / 10);
    std::vector<std::int16_t> once = out;
    out.clear();

    const int mixedMeanwhile = RATE / 200;
    std::vector<std::int16_t> buf(static_cast<std::size_t>(mixedMeanwhile * 2));
    auto a = music->play(0, 3);
    auto quiet = music->play(0, 3);
    AudioSystem::render(buf.data(), mixedMeanwhile);
    out.insert(out.end(), buf.begin(), buf.end());
    auto b = effect->play(0, 3);
    quiet->setSoundTransform({0.0, 0.0});
    AudioSystem::render(buf.data(), mixedMeanwhile);
    out.insert(out.end(), buf.begin(), buf.end());
    AudioSystem::startPending();  // the frame ends
    // (The output dithers its last bit.)
    EXPECT_LE(std::abs(*std::max_element(out.begin(), out.end(), [](auto x, auto y) { return std::abs(x) < std::abs(y); })), 1)
        << "a sound started before the end of the frame that played it";
    out.clear();
    render(frames * 4);
    out.resize(static_cast<std::size_t>(frames * 4 * 2));
    // Twice one play, sample for sample, for four passes.
    std::vector<std::int16_t> twice(once.size());
    for (std::size_t i = 0; i < once.size(); ++i) twice[i] = static_cast<std::int16_t>(2 * once[i]);
    EXPECT_EQ(testsupport::firstMismatch(out, twice, frames, 16), -1);
}

TEST_F(Loopback, AStoppedSoundFadesOutInsteadOfClicking) {
    // A 440 Hz sine of 0.5 moves at most ~1030 between two samples; cut off
    // at its crest it would drop by ~16400 at once.
    const std::int64_t frames = RATE;
    auto sound = Sound::fromBytes("tone.ogg", ogg(testsupport::sineWave(frames, 1, RATE), 1));
    auto ch = sound->play();
    AudioSystem::startPending();
    // 4435 frames: 44.25 cycles, at the crest.
    render(4410);
    std::vector<std::int16_t> buf(25 * 2);
    AudioSystem::render(buf.data(), 25);
    out.insert(out.end(), buf.begin(), buf.end());
    const std::int64_t cut = renderedFrames();
    ch->stop();
    render(RATE / 5);
    int jump = 0;
    for (std::size_t i = 2; i < out.size(); ++i) jump = std::max(jump, std::abs(out[i] - out[i - 2]));
    EXPECT_LT(jump, 1300) << "a step in the output";
    EXPECT_GT(rms(cut - CHUNK, cut, 0), 0.2);
    // Gone within the fade.
    const auto fadeFrames = static_cast<std::int64_t>(AudioSystem::STOP_FADE_MS * RATE / 1000);
    EXPECT_LT(rms(cut + fadeFrames, renderedFrames()), 0.0005);
    EXPECT_EQ(AudioSystem::playingCount(), 0);
}

namespace {

// `frames` of a 440 Hz sine whose stream position jumps past 32 bits at
// `damagedAt` (a damaged file: its length stays as it was).
Bytes damagedStream(std::int64_t frames, int channels, std::int64_t damagedAt) {
    return std::make_shared<const std::vector<std::uint8_t>>(testsupport::jumpGranule(
        testsupport::encodeOgg(testsupport::sineWave(frames, channels, RATE), channels, RATE), damagedAt,
        std::int64_t(1) << 33));
}

}  // namespace

TEST_F(Loopback, ARefillsErrorReachesTheMainThreadAndEndsOnlyItsOwnSound) {
    // A refill that raises (the stream's position passes 32 bits) runs on
    // the output's feeder, here the caller of render(): the error must come
    // out of the next update on the main thread, as the sound's own error,
    // once, after that update has done the rest of its work (another sound's
    // end, met in the same update after a stall, is still reported), and the
    // broken sound must end there, without a report of its end.
    struct Case {
        const char* what;
        int loops;
        bool stall;  // no update while the feeder meets the damage
    };
    const Case cases[] = {{"stream, normal frames", 0, false},
                          {"stream, stalled frames", 0, true},
                          {"looped stream, normal frames", 2, false},
                          {"looped stream, stalled frames", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        render(RATE / 10);
        out.clear();
        // Pieces of 44000 stereo frames: the position jumps in the fourth
        // (at about 146000), and the refill of the fifth meets it, at 3 s
        // (within the stall of 3.5 s).
        auto broken = Sound::fromStreamBytes("damaged.ogg", damagedStream(RATE * 6, 2, 100000));
        ASSERT_TRUE(broken->hasData());
        auto other = Sound::fromBytes("effect.ogg", ogg(testsupport::sineWave(RATE * 3 / 2, 1, RATE), 1));
        auto ch = broken->play(0, c.loops);
        auto otherCh = other->play();
        ASSERT_TRUE(ch && otherCh);
        int ends = 0, otherEnds = 0;
        ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](platform::display::Event&) { ++ends; });
        otherCh->addEventListener(SoundChannel::SOUND_COMPLETE, [&](platform::display::Event&) { ++otherEnds; });
        AudioSystem::startPending();
        std::string error;
        std::int64_t raisedAt = -1;
        std::vector<std::int16_t> buf(CHUNK * 2);
        for (std::int64_t done = 0; done < RATE * 6 && raisedAt < 0; done += CHUNK) {
            const bool update = !c.stall || done >= RATE * 7 / 2;
            try {
                AudioSystem::render(buf.data(), CHUNK);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "the feeder's refill raised \"" << e.what() << "\" outside the main thread's update";
                break;
            }
            out.insert(out.end(), buf.begin(), buf.end());
                if (!update) continue;
            try {
                AudioSystem::update();
            } catch (const std::runtime_error& e) {
                error = e.what();
                raisedAt = renderedFrames();
            }
        }
        EXPECT_EQ(error, "Overflow");
        EXPECT_FALSE(ch->isPlaying());
        EXPECT_EQ(ends, 0) << "an error is no end of the sound";
        // The other sound ended before (at 1.5 s), during the stall too: its
        // end is reported, by the same update when it stalled.
        EXPECT_EQ(otherEnds, 1) << "the other sound's end is reported";
        EXPECT_FALSE(otherCh->isPlaying());
        EXPECT_NO_THROW(render(CHUNK * 3)) << "raised once";
        render(RATE / 10);
        EXPECT_EQ(AudioSystem::playingCount(), 0);
        if (raisedAt >= 0) {
            EXPECT_LT(rms(raisedAt + RATE / 10, renderedFrames()), 0.001) << "the broken sound is silent once raised";
        }
    }
}

TEST_F(Loopback, ARefillsErrorOfASoundStoppedBeforeTheUpdateIsTraced) {
    // The feeder meets the error, then the game stops the sound before any
    // update: nothing is raised (the sound is gone), and the error is told.
    velmora::test::TraceCapture trace;
    auto ch = Sound::fromStreamBytes("damaged.ogg", damagedStream(RATE * 6, 2, 100000))->play();
    ASSERT_TRUE(ch);
    AudioSystem::startPending();
    std::vector<std::int16_t> stall(static_cast<std::size_t>(RATE * 7 / 2 * 2));
    AudioSystem::render(stall.data(), RATE * 7 / 2);
    ch->stop();
    EXPECT_NO_THROW(render(RATE / 5));
    EXPECT_TRUE(trace.contains("ended by an error: Overflow"));
    EXPECT_EQ(AudioSystem::playingCount(), 0);
}

TEST_F(Loopback, ASoundPlayedOutBeforeTheNextUpdateReadsItsEnd) {
    // The feeder may play a sound to its end while no frame runs: until the
    // update that reports it, its position reads its end (as a finished
    // sound's does), so that a pause taken then resumes nothing.
    const SineCase cases[] = {
        {"stream shorter than a piece", 2, RATE * 3 / 10, true, 0},
        {"stream of several pieces", 2, RATE * 5 / 2, true, 0},
        {"stream of exactly two pieces", 2, 88000, true, 0},
        {"looped stream", 1, RATE * 3 / 10, true, 2},
        {"effect", 2, RATE * 3 / 10, false, 0},
        {"looped effect", 1, RATE / 5, false, 3},
    };
    for (const SineCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto data = ogg(testsupport::sineWave(c.frames, c.channels, RATE), c.channels);
        auto sound = c.stream ? Sound::fromStreamBytes("music.ogg", data) : Sound::fromBytes("effect.ogg", data);
        render(RATE / 10);
        out.clear();
        auto ch = sound->play(0, c.loops);
        ASSERT_TRUE(ch);
        AudioSystem::startPending();
        // Played out by the feeder, 0.1 s ago, and no update since.
        std::vector<std::int16_t> stall(static_cast<std::size_t>((c.frames * (c.loops + 1) + RATE / 10) * 2));
        AudioSystem::render(stall.data(), static_cast<int>(stall.size() / 2));
        EXPECT_DOUBLE_EQ(ch->position(), sound->length());
        // A pause taken now, and the resume.
        const double at = ch->position();
        ch->stop();
        out.clear();
        auto resumed = sound->play(at);
        ASSERT_TRUE(resumed);
        AudioSystem::startPending();
        render(RATE / 2);
        EXPECT_FALSE(resumed->isPlaying());
        EXPECT_LT(rms(0, renderedFrames()), 0.001) << "the resume played the sound again";
    }
}

TEST_F(Loopback, APlayingSoundsPositionNeverGoesBackAndReadsItsEndOnceItsLastPieceHasPlayed) {
    // Rendered in steps of 3.3 ms, each fed first as the output feeds, with
    // no update: between the step in which a sound's last piece ends and the
    // next feed, its position reads its end, not the start of that piece.
    // Every read is taken; a looped sound's position only wraps at its loop
    // points. A pause taken at the first read after the end (a player's
    // pause in that frame) resumes nothing.
    const SineCase cases[] = {
        {"stream shorter than a piece", 2, RATE * 3 / 10, true, 0},
        {"stream of several pieces", 2, RATE * 5 / 2, true, 0},
        {"stream of exactly two pieces", 2, 88000, true, 0},
        {"mono stream of several pieces", 1, RATE * 5 / 2, true, 0},
        {"looped stream", 1, RATE * 3 / 10, true, 2},
        {"looped stream of several pieces", 2, RATE * 6 / 5, true, 1},
        {"effect", 2, RATE * 3 / 10, false, 0},
        {"mono effect", 1, RATE / 7, false, 0},
        {"looped effect", 1, RATE / 5, false, 3},
    };
    constexpr int step = 147;
    for (const SineCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto data = ogg(testsupport::sineWave(c.frames, c.channels, RATE), c.channels);
        auto sound = c.stream ? Sound::fromStreamBytes("music.ogg", data) : Sound::fromBytes("effect.ogg", data);
        const double length = sound->length();
        render(RATE / 10);  // the last row's sound has faded
        auto ch = sound->play(0, c.loops);
        ASSERT_TRUE(ch);
        AudioSystem::startPending();
        const std::int64_t total = c.frames * (c.loops + 1);
        std::vector<std::int16_t> buf(step * 2);
        double last = 0, at = 0;
        int passes = 0;
        std::int64_t rendered = 0;
        for (; rendered < total + 4 * step; rendered += step) {
            AudioSystem::render(buf.data(), step);
            at = ch->position();
            if (at < last && passes < c.loops && last - at > length / 2 && at < length / 2) {
                ++passes;  // a loop point
            } else if (at < last || (at >= length && passes == c.loops)) {
                break;  // the end, or a read going back
            }
            last = at;
        }
        EXPECT_GE(rendered, total - step) << "read " << at << " ms after " << last << " ms";
        EXPECT_EQ(passes, c.loops);
        EXPECT_TRUE(ch->isPlaying()) << "no update has reported the end yet";
        EXPECT_DOUBLE_EQ(at, length) << "the read after " << last << " ms";
        // The pause, and the resume: nothing is played again.
        ch->stop();
        EXPECT_DOUBLE_EQ(ch->position(), at) << "a stopped sound keeps where it was";
        out.clear();
        auto resumed = sound->play(at);
        ASSERT_TRUE(resumed);
        AudioSystem::startPending();
        render(RATE / 5);
        EXPECT_FALSE(resumed->isPlaying());
        // The output mixes ~1 ms behind the sources: the first 5 ms hold the
        // end of the sound itself.
        EXPECT_LT(rms(RATE / 200, renderedFrames()), 0.001) << "the resume played the end again";
    }
}

TEST_F(Loopback, AStreamingSourceWithoutAStreamRaisesTheTextError) {
    // The text error, and every operation safe after it.
    {
        NativeAudioSource2 src(nullptr, 0, 0);
        std::string error;
        try {
            src.init();
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        EXPECT_EQ(error, "Non-streaming audio not implemented");
        EXPECT_EQ(src.format(), 0);
        EXPECT_EQ(src.getLength(), 0);
        EXPECT_EQ(src.getCurrentTime(), 0);
        EXPECT_EQ(src.secondsToBytes(1.0), 0);
        EXPECT_EQ(src.bytesToSeconds(1000), 0.0);
        EXPECT_EQ(src.channels(), 0);
        src.seek(1.0);
        src.play();
        EXPECT_FALSE(src.update());
        src.pause();
        src.stop();
        src.dispose();
    }
}

TEST_F(Loopback, AStreamOfMoreThanTwoChannelsHasNoFormatAndPlaysNothing) {
    // OpenAL formats: mono and stereo 16 bits; any other channel count has
    // none, and the source then plays nothing at all (no garbled stereo).
    struct Case {
        int channels;
        int format;
    };
    const Case cases[] = {{1, 0x1101}, {2, 0x1103}, {3, 0}, {4, 0}, {6, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels");
        velmora::test::TraceCapture trace;
        NativeAudioSource2 src(
            std::make_unique<VorbisDecoder>("surround.ogg", ogg(testsupport::sineWave(RATE / 2, c.channels, RATE), c.channels)),
            0, 0);
        src.init();
        EXPECT_EQ(src.format(), c.format);
        EXPECT_EQ(trace.contains("surround.ogg"), c.format == 0) << "the refusal names the file";
        render(RATE / 10);  // the last row's sound has faded
        out.clear();
        src.play();
        bool ended = false;
        std::vector<std::int16_t> buf(CHUNK * 2);
        for (int i = 0; i < 20; ++i) {
            AudioSystem::render(buf.data(), CHUNK);
            out.insert(out.end(), buf.begin(), buf.end());
            if (!ended) ended = src.update();
        }
        if (c.format == 0) {
            EXPECT_TRUE(ended) << "nothing to play: it ends at the first update";
            EXPECT_LT(rms(0, renderedFrames()), 0.001);
        } else {
            EXPECT_FALSE(ended);
            EXPECT_GT(rms(CHUNK * 5, renderedFrames()), 0.2);
        }
        src.dispose();
    }
}
