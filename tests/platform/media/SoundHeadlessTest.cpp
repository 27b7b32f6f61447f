/*
 * Checks sound playback against a clock that the tests move by hand, so positions and ends can be
 * compared exactly without audio hardware. Most tests share one cycle: play a clip, add a listener
 * to its channel, move the clock, run an update, then read the position, the playing count and the
 * listener's counter. Ends are reported from inside that update, so nothing happens between two
 * updates however far the clock has moved. Other tests build Ogg data in memory, whole or damaged,
 * and compare the loaded sound and the trace messages. The audio system, the trace output and the
 * timer clock are global, so each test puts back what it changed.
 */
#include "platform/Timer.h"
#include "platform/Trace.h"
#include "platform/media/AudioSystem.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "support/OggWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace platform::media;

namespace {

// Headless output on a clock the test moves.
class Headless : public ::testing::Test {
protected:
    // The callback captures the fixture and reads its clock at call time, so the audio system must
    // be shut down before the fixture goes away.
    void SetUp() override { AudioSystem::start(AudioBackend::Headless, [this] { return clock; }); }
    void TearDown() override {
        AudioSystem::shutdown();
        platform::setTraceOutput(oldTrace);
    }
    // The clock moves first, so the update already sees the new time and reports ends that fall
    // exactly on it.
    void advance(double ms) {
        clock += ms;
        AudioSystem::update();
    }
    // A mono clip of `ms` milliseconds at 1000 Hz sample rate: one frame per ms.
    static std::shared_ptr<Sound> clip(int ms, const std::string& name = "clip") {
        return Sound::fromPCM(name, std::vector<std::int16_t>(static_cast<std::size_t>(ms), 1000), 1, 1000);
    }
    // Call this at most once per test, and before the code whose messages matter: a second call
    // would save the capturing callback as the output to restore, and that callback refers to the
    // fixture.
    void captureTrace() {
        oldTrace = platform::setTraceOutput(
            [this](std::string_view m, const platform::SourcePos&) { traced.emplace_back(m); });
    }
    double clock = 0;
    std::vector<std::string> traced;
    // Taken at construction, so the restore in TearDown changes nothing for tests that never
    // capture.
    platform::TraceOutput oldTrace = platform::traceOutput();
};

}  // namespace

TEST_F(Headless, PositionFollowsTheClockAndTheEndFiresOnce) {
    struct Case {
        double start;
        int loops;
        // What is left of the first pass plus the repetitions: start 300 with one loop gives 700 +
        // 1000 = 1700, and a probe at 800 lies 100 ms into the second pass.
        double endsAfter;  // ms of clock until "soundComplete"
        double probeAt;    // a time before the end
        double positionThen;
    };
    const Case cases[] = {
        {0, 0, 1000, 250, 250},
        {400, 0, 600, 100, 500},
        {0, 2, 3000, 2100, 100},   // third pass
        {300, 1, 1700, 800, 100},  // second pass after a partial first
        {1500, 0, 0, 0, 1000},     // starts past the end: ends at once
        {1500, 1, 1000, 200, 200}, // past the end with a repetition: one whole pass
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.start) + " loops " + std::to_string(c.loops));
        clock = 0;
        auto sound = clip(1000);
        auto ch = sound->play(c.start, c.loops);
        ASSERT_TRUE(ch);
        int ends = 0;
        ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](platform::display::Event&) { ++ends; });
        // A sound that starts past its end has no time before the end to probe; its end comes with
        // the single advance below.
        if (c.endsAfter > 0) {
            advance(c.probeAt);
            EXPECT_DOUBLE_EQ(ch->position(), c.positionThen);
            // Stops 1 ms short of the end: for the first case 250 + 749 = 999.
            advance(c.endsAfter - c.probeAt - 1);
            EXPECT_EQ(ends, 0);
            EXPECT_TRUE(ch->isPlaying());
        }
        advance(1);
        EXPECT_EQ(ends, 1);
        EXPECT_FALSE(ch->isPlaying());
        EXPECT_DOUBLE_EQ(ch->position(), 1000);
        // Later updates must not report the same end again.
        advance(5000);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(AudioSystem::playingCount(), 0);
    }
}

TEST_F(Headless, StopKeepsThePositionAndReportsNothing) {
    auto ch = clip(1000)->play(100);
    int ends = 0;
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](platform::display::Event&) { ++ends; });
    advance(234);
    ch->stop();
    EXPECT_DOUBLE_EQ(ch->position(), 334);
    // Goes well past the point, 900 ms after the start, where the clip would have ended had it not
    // been stopped.
    advance(2000);
    EXPECT_EQ(ends, 0);
    EXPECT_DOUBLE_EQ(ch->position(), 334);
    EXPECT_EQ(AudioSystem::playingCount(), 0);
}

TEST_F(Headless, AtMost32SoundsPlayAtOnce) {
    auto sound = clip(1000);
    std::vector<std::shared_ptr<SoundChannel>> chans;
    for (int i = 0; i < 32; ++i) {
        chans.push_back(sound->play());
        ASSERT_TRUE(chans.back()) << i;
    }
    EXPECT_FALSE(sound->play());
    // The limit counts all sounds together, so a different clip is refused too.
    EXPECT_FALSE(clip(10)->play());
    // Stopping frees the slot at once, with no update in between.
    chans[5]->stop();
    // The returned channel is dropped here, yet its slot stays taken, as the refusal on the next
    // line shows.
    EXPECT_TRUE(sound->play());
    EXPECT_FALSE(sound->play());
    advance(1000);  // all end: the slots are free again
    EXPECT_EQ(AudioSystem::playingCount(), 0);
    EXPECT_TRUE(sound->play());
}

TEST_F(Headless, ListenersMayStartSoundsAndRemoveEachOther) {
    auto sound = clip(100);
    auto ch = sound->play();
    std::vector<std::string> calls;
    std::shared_ptr<SoundChannel> next;
    // Declared before the first listener, which captures it by reference; it gets its value below,
    // before any update can run that listener.
    platform::display::ListenerId second = 0;
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](platform::display::Event& e) {
        EXPECT_EQ(e.target(), ch.get());
        calls.push_back("first");
        // Removal takes effect within the event being delivered: the second listener, though
        // registered, is no longer called.
        ch->removeEventListener(second);
        next = sound->play();
    });
    second = ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](platform::display::Event&) { calls.push_back("second"); });
    ch->addEventListener("other", [&](platform::display::Event&) { calls.push_back("other"); });
    advance(100);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->isPlaying());
    EXPECT_DOUBLE_EQ(next->position(), 0);
}

TEST_F(Headless, TransformIsKeptWithinRange) {
    auto ch = clip(100)->play(0, 0, {0.25, -0.5});
    EXPECT_DOUBLE_EQ(ch->soundTransform().volume, 0.25);
    // Both values lie outside their range and are clamped, volume to 1 and pan to -1, rather than
    // refused.
    ch->setSoundTransform({1.5, -3});
    EXPECT_DOUBLE_EQ(ch->soundTransform().volume, 1.0);
    EXPECT_DOUBLE_EQ(ch->soundTransform().pan, -1.0);
}

TEST_F(Headless, DecodedAndStreamedOggKeepTheirFormatAndLength) {
    struct Case {
        int channels;
        int rate;
        std::int64_t frames;
        bool stream;
    };
    const Case cases[] = {{1, 22050, 11025, false}, {2, 44100, 66150, false}, {2, 44100, 88200, true},
                          {1, 8000, 100, true}};
    for (const Case& c : cases) {
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(
            testsupport::encodeOgg(testsupport::sineWave(c.frames, c.channels, c.rate), c.channels, c.rate));
        auto s = c.stream ? Sound::fromStreamBytes("fixture.ogg", bytes) : Sound::fromBytes("fixture.ogg", bytes);
        ASSERT_TRUE(s->hasData());
        EXPECT_EQ(s->isStream(), c.stream);
        EXPECT_EQ(s->channels(), c.channels);
        EXPECT_EQ(s->sampleRate(), c.rate);
        // Length is in fractional milliseconds: 100 frames at 8000 Hz are 12.5 ms.
        EXPECT_NEAR(s->length(), c.frames * 1000.0 / c.rate, 1e-6);
    }
}

TEST_F(Headless, UnreadableSoundDataIsTracedAndPlaysNothing) {
    captureTrace();
    auto garbage = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>(500, 7));
    auto good = testsupport::encodeOgg(testsupport::sineWave(4410, 1, 44100), 1, 44100);
    auto cut = std::make_shared<const std::vector<std::uint8_t>>(good.begin(), good.begin() + 40);
    struct Case {
        std::shared_ptr<Sound> sound;
        std::string name;
    };
    // Braced initialisers are evaluated in order and loading itself traces the failure, so message
    // i belongs to case i.
    const Case cases[] = {
        {Sound::fromBytes("assets/sfx/sound-3.ogg", garbage), "assets/sfx/sound-3.ogg"},
        {Sound::fromStreamBytes("assets/music/sound-4.ogg", cut), "assets/music/sound-4.ogg"},
        {Sound::fromFile("no/such/sound-5.ogg"), "no/such/sound-5.ogg"},
        {Sound::fromStreamFile("no/such/sound-6.ogg"), "no/such/sound-6.ogg"},
    };
    ASSERT_EQ(traced.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(cases[i].sound->hasData());
        EXPECT_FALSE(cases[i].sound->play());
        EXPECT_NE(traced[i].find(cases[i].name), std::string::npos) << traced[i];
    }
}

namespace {

// The Ogg page checksum: CRC-32 of polynomial 0x04C11DB7, most significant bit first.
std::uint32_t oggCrc(const std::uint8_t* data, std::size_t size) {
    // Starts at zero and is returned without a final inversion, unlike the common CRC-32. A single
    // byte 0x01 is shifted up to the top bit in seven steps, and the eighth yields 0x04C11DB7.
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= static_cast<std::uint32_t>(data[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// The file with the granule position (the stream's length in sample frames)
// of its last page replaced, the page's checksum made right again.
std::vector<std::uint8_t> withLastGranule(std::vector<std::uint8_t> ogg, std::int64_t granule) {
    // Keeps the last match; the bound leaves room for a full 27-byte page header, so the fixed
    // offsets below stay inside the buffer.
    std::size_t last = 0;
    for (std::size_t at = 0; at + 27 <= ogg.size(); ++at)
        if (std::memcmp(&ogg[at], "OggS", 4) == 0) last = at;
    std::uint8_t* page = &ogg[last];
    // A page is its header, one length byte per segment, and the segments: two segments of 255 and
    // 10 bytes give 27 + 2 + 265 = 294.
    std::size_t size = 27 + page[26];
    for (int k = 0; k < page[26]; ++k) size += page[27 + k];
    // Written lowest byte first: for 1 << 40 only the byte at k = 5 is set, to 1.
    for (int k = 0; k < 8; ++k) page[6 + k] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(granule) >> (8 * k));
    // The checksum covers its own field as zeros, so clear it before computing.
    std::memset(page + 22, 0, 4);
    const std::uint32_t crc = oggCrc(page, size);
    for (int k = 0; k < 4; ++k) page[22 + k] = static_cast<std::uint8_t>(crc >> (8 * k));
    return ogg;
}

}  // namespace

TEST_F(Headless, ADamagedStreamLengthDecodesWhatTheFileHoldsAndIsTraced) {
    captureTrace();
    // Two seconds at the best quality: several audio pages, so that the last one
    // alone states the length.
    const auto good = testsupport::encodeOgg(testsupport::sineWave(88200, 1, 44100), 1, 44100, 1.0f);
    // The true length, 88200, goes through the same rewriting as a control: it must load at 2000
    // ms with no trace.
    for (std::int64_t granule : {std::int64_t(1) << 40, std::int64_t(1) << 62, std::int64_t(88200)}) {
        SCOPED_TRACE(granule);
        traced.clear();
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(withLastGranule(good, granule));
        auto s = Sound::fromBytes("assets/sfx/sound-7.ogg", bytes);
        ASSERT_TRUE(s->hasData());
        if (granule == 88200) {
            EXPECT_NEAR(s->length(), 2000, 1e-6);
            EXPECT_TRUE(traced.empty());
            continue;
        }
        // What the file holds: its last block is no longer cut at the stated length.
        EXPECT_GE(s->length(), 2000);
        EXPECT_LT(s->length(), 2050);
        ASSERT_EQ(traced.size(), 1u);
        // Searching backwards from position 0 can only match at the start, so this tests a prefix.
        EXPECT_EQ(traced[0].rfind("Sound file \"assets/sfx/sound-7.ogg\" is damaged: decoded ", 0), 0u) << traced[0];
        EXPECT_NE(traced[0].find(" of " + std::to_string(granule) + " sample frames"), std::string::npos) << traced[0];
    }
}

TEST_F(Headless, ClosingASoundLetsItsInstancesPlayOut) {
    auto sound = clip(500);
    auto ch = sound->play();
    sound->close();
    EXPECT_FALSE(sound->play());
    int ends = 0;
    // Added after the close, to show that the running channel still delivers its end.
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](platform::display::Event&) { ++ends; });
    advance(500);
    EXPECT_EQ(ends, 1);
}

TEST(HeadlessTimer, WithoutAClockPositionsFollowThePlatformTimer) {
    platform::ManualClock manual;
    // A start other than zero shows that positions count from the moment of play, not from the
    // timer's origin.
    manual.now = 5000;
    platform::Timer::setClock(manual.clock());
    AudioSystem::start(AudioBackend::Headless);
    auto ch = Sound::fromPCM("tick", std::vector<std::int16_t>(800, 1), 1, 1000)->play();
    int ends = 0;
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](platform::display::Event&) { ++ends; });
    manual.advance(300);
    AudioSystem::update();
    EXPECT_DOUBLE_EQ(ch->position(), 300);
    // 300 + 500 = 800 ms, exactly the clip's length.
    manual.advance(500);
    AudioSystem::update();
    EXPECT_EQ(ends, 1);
    AudioSystem::shutdown();
    // The manual clock is local to this test, so the global timer must let go of it before it is
    // destroyed.
    platform::Timer::setClock({});
}
