// Engine channels playing music and effects through OpenAL's loopback device.
#include "models/sound/Sound.h"
#include "models/sound/SoundChannel.h"
#include "io/Data.h"
#include "models/resource/AssetSource.h"
#include "utils/motion/TweenManager.h"
#include "platform/media/AudioSystem.h"
#include "platform/media/Sound.h"
#include "platform/media/VorbisDecoder.h"
#include "support/LoopedOutput.h"
#include "support/OggWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <unistd.h>

using namespace velmora;
namespace media = platform::media;

namespace {

constexpr int RATE = media::AudioSystem::LOOPBACK_RATE;
constexpr int STEP = RATE / 100;  // 10 ms

// Sounds decoded from the files the test writes into a directory.
class FilesIn : public AssetSource {
public:
    explicit FilesIn(const std::filesystem::path& dir) : dir_(dir) {}
    std::string path(const std::string& asset) override { return (dir_ / asset).string(); }
    Image image(const std::string&, bool) override { return nullptr; }
    std::optional<std::string> text(const std::string&) override { return std::nullopt; }
    Bytes bytes(const std::string&) override { return nullptr; }

private:
    std::filesystem::path dir_;
};

class ChannelLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        media::AudioSystem::start(media::AudioBackend::Loopback);
        Data::createInMemory({}, files);
        for (int i = 0; i < SoundChannel::CHANNEL_COUNT; ++i)
            channels.push_back(std::make_unique<SoundChannel>(i, [this](int n) { finishedAt.emplace_back(n, frames()); }));
    }
    void TearDown() override {
        channels.clear();
        media::AudioSystem::shutdown();
        Data::resetStatics();
        SoundChannel::resetStatics();
        TweenManager::resetStatics();
        std::filesystem::remove_all(dir);
    }
    void writeOgg(const std::string& asset, const std::vector<float>& samples, int channelCount) {
        testsupport::writeFile((dir / asset).string(), testsupport::encodeOgg(samples, channelCount, RATE));
    }
    // A piece of music of `length` stereo frames: a tone whose level rises
    // over the pass, so that a pass heard from the wrong place, or one frame
    // late, sounds different; in the music folder, or the effects' one.
    // Returns the pass as the file decodes.
    std::vector<std::int16_t> writeMusic(int id, std::int64_t length, double hz, const char* folder = "music") {
        std::vector<float> samples(static_cast<std::size_t>(length * 2));
        for (std::int64_t i = 0; i < length; ++i) {
            double level = 0.1 + 0.2 * static_cast<double>(i) / static_cast<double>(length);
            double v = level * std::cos(2 * 3.14159265358979323846 * hz * static_cast<double>(i) / RATE);
            samples[std::size_t(i * 2)] = static_cast<float>(v);
            samples[std::size_t(i * 2 + 1)] = static_cast<float>(0.8 * v);
        }
        const std::string asset = std::string("assets/") + folder + "/sound-" + std::to_string(id) + ".ogg";
        writeOgg(asset, samples, 2);
        return media::VorbisDecoder((dir / asset).string()).decodeAll();
    }
    // Stereo frames [from, to) all within `tolerance` of silence.
    bool silent(std::int64_t from, std::int64_t to, int tolerance = 2) const {
        for (std::int64_t i = from * 2; i < std::min(to, frames()) * 2; ++i)
            if (std::abs(out[static_cast<std::size_t>(i)]) > tolerance) return false;
        return true;
    }
    // Engine steps: fades advance, 10 ms are mixed, the output updates.
    void steps(int n) {
        std::vector<std::int16_t> buf(STEP * 2);
        for (int i = 0; i < n; ++i) {
            TweenManager::update(10);
            media::AudioSystem::render(buf.data(), STEP);
            out.insert(out.end(), buf.begin(), buf.end());
            media::AudioSystem::update();
        }
    }
    std::int64_t frames() const { return static_cast<std::int64_t>(out.size() / 2); }
    double rms(std::int64_t from, std::int64_t to) const {
        double sum = 0;
        std::int64_t n = 0;
        for (std::int64_t i = from * 2; i < std::min(to, frames()) * 2; ++i, ++n) {
            double v = out[static_cast<std::size_t>(i)] / 32768.0;
            sum += v * v;
        }
        return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
    }

    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velmora-channels-" + std::to_string(::getpid()));
    FilesIn files{dir};
    std::vector<std::unique_ptr<SoundChannel>> channels;
    std::vector<std::pair<int, std::int64_t>> finishedAt;
    std::vector<std::int16_t> out;
};

}  // namespace

TEST_F(ChannelLoopback, MusicPlaysToItsEndAndIsReportedOnce) {
    const std::int64_t length = RATE * 3 / 2;  // 1.5 s: two streaming pieces
    writeOgg("assets/music/sound-4.ogg", testsupport::sineWave(length, 2, RATE), 2);
    Sound music(4, "Theme", true, false, 0, 1, 0, 0);
    ASSERT_TRUE(channels[6]->playSound(&music));
    media::AudioSystem::startPending();  // the frame that played it ends
    steps(200);
    ASSERT_EQ(finishedAt.size(), 1u);
    EXPECT_EQ(finishedAt[0].first, 6);
    EXPECT_GE(finishedAt[0].second, length);
    EXPECT_LE(finishedAt[0].second, length + 2 * STEP);
    EXPECT_GT(rms(0, length - STEP), 0.2);
    EXPECT_LT(rms(length + STEP, frames()), 0.001);
}

TEST_F(ChannelLoopback, TwoChannelsPlayOneMusicAtOnceEachFromItsStart) {
    // Overlapping plays of one music must not share a decoder: the second
    // starts at the beginning while the first goes on to its own end.
    const std::int64_t length = RATE * 2;
    writeOgg("assets/music/sound-5.ogg", testsupport::sineWave(length, 1, RATE), 1);
    Sound music(5, "Theme", true, false, 0, 1, 0, 0);
    channels[0]->playSound(&music);
    steps(50);
    channels[1]->playSound(&music);
    steps(30);
    EXPECT_NEAR(channels[0]->currentSound->position(), 800, 12);
    EXPECT_NEAR(channels[1]->currentSound->position(), 300, 12);
    steps(250);
    ASSERT_EQ(finishedAt.size(), 2u);
    EXPECT_EQ(finishedAt[0].first, 0);
    EXPECT_NEAR(static_cast<double>(finishedAt[0].second), static_cast<double>(length), 2.0 * STEP);
    EXPECT_EQ(finishedAt[1].first, 1);
    EXPECT_NEAR(static_cast<double>(finishedAt[1].second), static_cast<double>(length + 50 * STEP), 2.0 * STEP);
}

TEST_F(ChannelLoopback, AFadeOutLowersTheOutputUnderTheMasterVolume) {
    writeOgg("assets/sfx/sound-2.ogg", testsupport::sineWave(RATE * 3, 1, RATE), 1);
    Sound effect(2, "Hum", false, false, 0, 1, 0, 0);
    effect.loadGraphics();
    SoundChannel::masterVolume = 0.5;
    auto& ch = *channels[3];
    ch.setVolume(0.8);
    ch.playSound(&effect);
    steps(50);
    double before = rms(STEP * 10, STEP * 50);
    ch.fadeOutSound(1);
    steps(50);  // half way: the channel volume is 0.4, the sound at 0.2
    EXPECT_NEAR(ch.volume, 0.4, 1e-9);
    EXPECT_NEAR(rms(STEP * 98, STEP * 100) / before, 0.5, 0.06);
    steps(60);
    EXPECT_LT(rms(STEP * 152, frames()), 0.001);  // the fade ended at step 150
    EXPECT_DOUBLE_EQ(ch.volume, 0.0);
}


TEST_F(ChannelLoopback, LoopedMusicAndItsLayersStayOnTheSampleForAMinute) {
    // A pass of 0.6 s and 17 frames: it shares no boundary with the
    // streaming pieces or the 10 ms steps.
    const std::int64_t pass = RATE * 6 / 10 + 17;
    writeOgg("assets/music/sound-325.ogg", testsupport::crestTone(pass, 2, RATE, 350.0, 0.3), 2);
    Sound base(325, "Base", true, true, 0, 1, 0, 0);
    Sound layer(326, "Layer", true, true, 0, 1, 0, 0);
    writeOgg("assets/music/sound-326.ogg", testsupport::crestTone(pass, 2, RATE, 350.0, 0.3), 2);
    // One pass on its own: what every pass must sound like.
    channels[0]->playSound(&base);
    media::AudioSystem::startPending();
    steps(static_cast<int>(pass / STEP) + 10);
    std::vector<std::int16_t> once = out;
    out.clear();
    finishedAt.clear();

    // As the game starts its music: every layer looped in one frame, the
    // output mixing meanwhile (here 5 ms between the base and the layer).
    channels[9]->loopSound(&base);
    std::vector<std::int16_t> buf(RATE / 200 * 2);
    media::AudioSystem::render(buf.data(), RATE / 200);
    out.insert(out.end(), buf.begin(), buf.end());
    channels[10]->loopSound(&layer);
    media::AudioSystem::startPending();  // the frame ends
    const std::int64_t start = frames();
    steps(60 * 100);
    std::vector<std::int16_t> run(out.begin() + start * 2, out.end());
    std::vector<std::int16_t> twice(once.size());
    for (std::size_t i = 0; i < once.size(); ++i) twice[i] = static_cast<std::int16_t>(2 * once[i]);
    // Two layers mix and dither a few steps off twice one layer; one frame
    // of lag would move this tone by ~480 steps.
    EXPECT_EQ(testsupport::firstMismatch(run, twice, pass, 16), -1) << "frames into the run, with passes of " << pass;
    EXPECT_TRUE(channels[9]->currentSound->isPlaying());
    EXPECT_TRUE(finishedAt.empty());
}

TEST_F(ChannelLoopback, FourLayersStartSilentAndLoopTogetherForAMinute) {
    // The game's own music (a base and three layers of 20 s, a length that
    // is no whole number of streaming pieces), started as the game starts
    // it: looped on channels 9 to 12 in one frame while the output mixes,
    // turned down to 0 and faded in over 6 s to 0.5.
    FilesIn built{GAME_BUILD_DIR};
    Data::resetStatics();
    Data::createInMemory({}, built);
    std::vector<std::vector<std::int16_t>> passes;
    std::vector<std::unique_ptr<Sound>> music;
    for (int i = 0; i < 4; ++i) {
        media::VorbisDecoder file(built.path("assets/music/sound-" + std::to_string(325 + i) + ".ogg"));
        ASSERT_EQ(file.channels(), 2);
        ASSERT_EQ(file.sampleRate(), RATE);
        passes.push_back(file.decodeAll());
        music.push_back(std::make_unique<Sound>(325 + i, "Music", true, true, 0, 1, 0, 0));
    }
    std::vector<std::int16_t> buf(RATE / 500 * 2);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(channels[9 + i]->loopSound(music[i].get()));
        media::AudioSystem::render(buf.data(), RATE / 500);  // 2 ms of the frame's work
        out.insert(out.end(), buf.begin(), buf.end());
    }
    for (int i = 0; i < 4; ++i) channels[9 + i]->setVolume(0);
    for (int i = 0; i < 4; ++i) channels[9 + i]->fadeSound(6, 0.5);
    media::AudioSystem::startPending();  // the frame ends
    const std::int64_t start = frames();
    const std::int64_t pass = static_cast<std::int64_t>(passes[0].size() / 2);
    steps(61 * 100);  // three loop points of every layer

    std::vector<testsupport::LoopedLayer> layers;
    for (auto& p : passes) layers.push_back({&p, 0.5, start});
    testsupport::alignStarts(out, layers, start + 7 * RATE, 4096, 0, STEP);
    const std::int64_t began = layers[0].start;
    for (int i = 0; i < 4; ++i) ASSERT_EQ(passes[i].size() / 2, static_cast<std::size_t>(pass)) << "layer " << i;
    // Silence until the fade begins, then never above the fade's level (one
    // step of slack: OpenAL glides a gain change over the next mix).
    for (std::int64_t f = 0; f < began; ++f)
        ASSERT_LE(std::abs(int(out[std::size_t(f * 2)])) + std::abs(int(out[std::size_t(f * 2 + 1)])), 2)
            << "a sound before the fade, frame " << f;
    const std::int64_t fadeEnd = start + 6 * RATE;
    for (std::int64_t f = began; f < fadeEnd; ++f) {
        double level = std::min(1.0, static_cast<double>(f - start + 2 * STEP) / (6 * RATE));
        for (int c = 0; c < 2; ++c)
            ASSERT_LE(std::abs(out[std::size_t(f * 2 + c)]), std::abs(testsupport::mixedAt(layers, f, c)) * level + 3)
                << "louder than the fade " << double(f - start) / RATE << " s in";
    }
    // From the fade's end on: the four passes on the sample, each loop point
    // included; one layer a frame late would stray by hundreds.
    for (int k = 1; k <= 3; ++k) {
        auto [at, stray] = testsupport::worstStray(out, layers, began + k * pass - RATE / 10, began + k * pass + RATE / 10);
        EXPECT_LE(stray, 4) << "around loop point " << k << ", " << at - began - k * pass << " frames from it";
    }
    auto [at, stray] = testsupport::worstStray(out, layers, fadeEnd + 2 * STEP, frames());
    EXPECT_LE(stray, 4) << "at " << double(at - began) / RATE << " s";
    EXPECT_GT(rms(fadeEnd, frames()), 0.05);
    for (auto& ch : channels) ch->stopSound();
    music.clear();
    Data::resetStatics();  // before the test's asset source goes
}

TEST_F(ChannelLoopback, OtherLengthsAndALateLayerStayOnTheSampleAtEveryLoop) {
    // Another game's arrangement: a base of 1.5 s and 11 frames, a layer
    // shorter than one streaming piece and a layer of exactly two pieces,
    // brought in 1.37 s later.
    struct Piece {
        int id;
        std::int64_t length;
        double hz;
    };
    const Piece pieces[] = {{401, RATE * 3 / 2 + 11, 350.0}, {402, 33077, 523.0}, {403, 88000, 440.0}};
    std::vector<std::vector<std::int16_t>> passes;
    std::vector<std::unique_ptr<Sound>> music;
    for (const Piece& p : pieces) {
        passes.push_back(writeMusic(p.id, p.length, p.hz));
        ASSERT_EQ(passes.back().size(), static_cast<std::size_t>(p.length * 2));
        music.push_back(std::make_unique<Sound>(p.id, "Music", true, true, 0, 1, 0, 0));
        channels[9 + music.size() - 1]->setVolume(0.4);
    }
    channels[9]->loopSound(music[0].get());
    channels[10]->loopSound(music[1].get());
    media::AudioSystem::startPending();
    const std::int64_t start = frames();
    steps(137);
    const std::int64_t late = frames();
    channels[11]->loopSound(music[2].get());
    media::AudioSystem::startPending();
    steps(800);  // loop points: 5 of the base, 10 of the short layer, 3 of the late one

    std::vector<testsupport::LoopedLayer> layers = {{&passes[0], 0.4, start}, {&passes[1], 0.4, start}};
    testsupport::alignStarts(out, layers, start + RATE / 2, 4096, 0, STEP);
    layers.push_back({&passes[2], 0.4, late});
    testsupport::alignStarts(out, layers, late + RATE / 2, 4096, 0, STEP, 2);
    EXPECT_TRUE(silent(0, layers[0].start));
    auto [at, stray] = testsupport::worstStray(out, layers, layers[0].start, frames());
    EXPECT_LE(stray, 4) << "at frame " << at << " of the run; base from " << layers[0].start << ", late layer from "
                        << layers[2].start;
    EXPECT_TRUE(finishedAt.empty());
    for (auto& ch : channels) ch->stopSound();
}

TEST_F(ChannelLoopback, PausedAndResumedLayersComeBackTogetherAndLoopOnTheSample) {
    // Three loops of different lengths (two streamed, one an effect decoded
    // whole) paused together in one frame and resumed together half a second
    // later: each goes on from where it was, all still in step, and every
    // later loop point on the sample.
    const std::int64_t lengths[] = {RATE * 3 / 2 + 11, 33077, 29989};
    const double hz[] = {350.0, 523.0, 610.0};
    std::vector<std::vector<std::int16_t>> passes;
    std::vector<std::unique_ptr<Sound>> loops;
    for (int i = 0; i < 3; ++i) {
        const bool stream = i < 2;
        passes.push_back(writeMusic(411 + i, lengths[i], hz[i], stream ? "music" : "sfx"));
        loops.push_back(std::make_unique<Sound>(411 + i, "Loop", stream, true, 0, 1, 0, 0));
        if (!stream) loops.back()->loadGraphics();
        channels[9 + i]->setVolume(0.3);
        ASSERT_TRUE(channels[9 + i]->loopSound(loops[i].get()));
    }
    media::AudioSystem::startPending();
    const std::int64_t start = frames();
    steps(223);
    const std::int64_t paused = frames();
    for (int i = 0; i < 3; ++i) channels[9 + i]->setPause(true);
    steps(50);
    const std::int64_t resumed = frames();
    for (int i = 0; i < 3; ++i) channels[9 + i]->setPause(false);
    media::AudioSystem::startPending();
    steps(500);  // loop points after the resume: 3, 6 and 7

    std::vector<testsupport::LoopedLayer> layers;
    for (auto& p : passes) layers.push_back({&p, 0.3, start});
    testsupport::alignStarts(out, layers, start + RATE / 2, 4096, 0, STEP);
    auto before = testsupport::worstStray(out, layers, layers[0].start, paused);
    EXPECT_LE(before.second, 4) << "before the pause, at frame " << before.first;
    const auto fade = static_cast<std::int64_t>(media::AudioSystem::STOP_FADE_MS * RATE / 1000);
    EXPECT_TRUE(silent(paused + fade + STEP, resumed)) << "while paused";
    // Every loop moves on by the same amount: the time they were paused.
    const std::int64_t shift =
        testsupport::alignStarts(out, layers, resumed + RATE / 2, 4096, resumed - paused - STEP, resumed - paused + 2 * STEP);
    // (OpenAL glides in a clip started in its middle over its first mix.)
    auto after = testsupport::worstStray(out, layers, resumed + 2 * STEP, frames());
    EXPECT_LE(after.second, 4) << "after the resume (" << shift << " frames later), at frame " << after.first
                               << ", " << double(after.first - resumed) / RATE << " s after it";
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(channels[9 + i]->currentSound->isPlaying()) << "loop " << i;
    for (auto& ch : channels) ch->stopSound();
}

TEST_F(ChannelLoopback, MusicStartedThenTurnedDownInOneFrameStartsSilent) {
    // The title's start: the music is looped, turned down to 0 and faded in
    // over 6 s, all in one frame, while the output mixes.
    writeOgg("assets/music/sound-325.ogg", testsupport::sineWave(RATE * 2, 2, RATE), 2);
    Sound base(325, "Base", true, true, 0, 1, 0, 0);
    auto& ch = *channels[9];
    ch.loopSound(&base);
    std::vector<std::int16_t> buf(RATE / 50 * 2);
    media::AudioSystem::render(buf.data(), RATE / 50);
    out.insert(out.end(), buf.begin(), buf.end());
    ch.setVolume(0);
    ch.fadeSound(6, 0.5);
    media::AudioSystem::startPending();
    steps(100);
    int loudest = 0;
    for (std::int64_t i = 0; i < frames() * 2; ++i) loudest = std::max(loudest, std::abs(int(out[std::size_t(i)])));
    // One second into a fade to 0.5 over 6 s the level is 1/12 of full.
    EXPECT_LT(loudest, 32768 * 0.5 / 12 * 1.2) << "a burst before the fade";
    EXPECT_LT(rms(0, STEP * 10), rms(STEP * 90, STEP * 100) / 4);
}

TEST_F(ChannelLoopback, ASoundCutByTheNextOnItsChannelFadesOut) {
    writeOgg("assets/sfx/sound-212.ogg", testsupport::sineWave(RATE, 1, RATE), 1);
    writeOgg("assets/sfx/sound-213.ogg", testsupport::silence(RATE / 2, 1), 1);
    Sound first(212, "Virus dies", false, false, 0, 1, 0, 0);
    Sound next(213, "Quiet", false, false, 0, 1, 0, 0);
    first.loadGraphics();
    next.loadGraphics();
    auto& ch = *channels[7];
    ch.playSound(&first);
    media::AudioSystem::startPending();
    steps(10);
    // 4435 frames: 44.25 cycles of 440 Hz, the sine at its crest.
    std::vector<std::int16_t> buf(25 * 2);
    media::AudioSystem::render(buf.data(), 25);
    out.insert(out.end(), buf.begin(), buf.end());
    const std::int64_t cut = frames();
    ch.playSound(&next);
    media::AudioSystem::startPending();
    steps(20);
    int jump = 0;
    for (std::size_t i = 2; i < out.size(); ++i) jump = std::max(jump, std::abs(out[i] - out[i - 2]));
    EXPECT_LT(jump, 1300) << "a click where the sound was cut";
    EXPECT_GT(rms(cut - STEP, cut), 0.2);
    EXPECT_LT(rms(cut + static_cast<std::int64_t>(media::AudioSystem::STOP_FADE_MS * RATE / 1000), frames()), 0.0005);
}

TEST_F(ChannelLoopback, ACardClickAndFlipOverEveryMusicLayerLeaveHeadroom) {
    // The game's own sounds as a board mixes them at their loudest: the four
    // music layers looped at their levels with every layer up (0.5, 0.5, 0.5
    // and 1, master volume 1), and a card's click (channel 1, level 1) with
    // its flip (channel 8, level 0.8) started together at moments spread over
    // the music's pass.
    FilesIn built{GAME_BUILD_DIR};
    Data::resetStatics();
    Data::createInMemory({}, built);
    std::vector<std::unique_ptr<Sound>> layers;
    const double levels[] = {0.5, 0.5, 0.5, 1.0};
    for (int i = 0; i < 4; ++i) {
        layers.push_back(std::make_unique<Sound>(325 + i, "Music", true, true, 0, 1, 0, 0));
        channels[9 + i]->setVolume(levels[i]);
        ASSERT_TRUE(channels[9 + i]->loopSound(layers.back().get())) << "music " << 325 + i;
    }
    media::AudioSystem::startPending();
    Sound click(203, "Click", false, false, 0, 1, 0, 0), flip(213, "Card flip", false, false, 0, 1, 0, 0);
    click.loadGraphics();
    flip.loadGraphics();
    channels[8]->setVolume(0.8);
    // Every 370 ms over the 20 s pass: 54 moments, at every part of the tune.
    for (int moment = 0; moment < 54; ++moment) {
        steps(37);
        ASSERT_TRUE(channels[1]->playSound(&click));
        ASSERT_TRUE(channels[8]->playSound(&flip));
        media::AudioSystem::startPending();
    }
    steps(20);
    int loudest = 0;
    std::int64_t at = 0;
    for (std::int64_t i = 0; i < frames() * 2; ++i)
        if (std::abs(int(out[std::size_t(i)])) > loudest) {
            loudest = std::abs(int(out[std::size_t(i)]));
            at = i / 2;
        }
    // 1 dB below full scale at the loudest; the music is heard meanwhile.
    EXPECT_LT(loudest, 32768 * 0.891) << "at " << double(at) / RATE << " s";
    EXPECT_GT(rms(0, frames()), 0.05);
    for (auto& ch : channels) ch->stopSound();
    Data::resetStatics();  // before the test's asset source goes
}

TEST_F(ChannelLoopback, AChannelPausedOrReplacedOnceItsSoundHasPlayedOutPlaysNothingAgain) {
    // Mixed in steps of 3.3 ms with no update: the channel is paused (then
    // resumed), or given another clip, at the first read after its sound's
    // last sample, before the output has reported the end. The position then
    // reads the end: the resume plays nothing again and reports the end
    // once; a replaced instance keeps its end and reports nothing.
    writeOgg("assets/sfx/sound-260.ogg", testsupport::silence(RATE / 2, 1), 1);
    Sound quiet(260, "Quiet", false, false, 0, 1, 0, 0);
    quiet.loadGraphics();
    struct Case {
        const char* what;
        bool stream;
        std::int64_t frames;
        bool replace;
    };
    const Case cases[] = {
        {"short music paused", true, RATE * 3 / 10, false}, {"music of three pieces paused", true, RATE * 5 / 2, false},
        {"effect paused", false, RATE * 3 / 10, false},     {"short music replaced", true, RATE * 3 / 10, true},
        {"music of three pieces replaced", true, RATE * 5 / 2, true}, {"effect replaced", false, RATE * 3 / 10, true},
    };
    constexpr int step = 147;
    int id = 261;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeOgg(std::string("assets/") + (c.stream ? "music" : "sfx") + "/sound-" + std::to_string(id) + ".ogg",
                 testsupport::sineWave(c.frames, 2, RATE), 2);
        Sound clip(id, "Clip", c.stream, false, 0, 1, 0, 0);
        ++id;
        if (!c.stream) clip.loadGraphics();
        const double length = double(c.frames) * 1000.0 / RATE;
        auto& ch = *channels[5];
        finishedAt.clear();
        ASSERT_TRUE(ch.playSound(&clip));
        media::AudioSystem::startPending();
        std::vector<std::int16_t> buf(step * 2);
        double last = 0, at = 0;
        for (std::int64_t done = 0; done < c.frames + 4 * step; done += step) {
            media::AudioSystem::render(buf.data(), step);
            out.insert(out.end(), buf.begin(), buf.end());
            at = ch.currentSound->position();
            if (at < last || at >= length) break;
            last = at;
        }
        EXPECT_DOUBLE_EQ(at, length) << "the read after " << last << " ms";
        auto played = ch.currentSound;
        if (c.replace) {
            ASSERT_TRUE(ch.playSound(&quiet));
            EXPECT_DOUBLE_EQ(played->position(), length) << "the replaced instance keeps its end";
        } else {
            ch.setPause(true);
            EXPECT_DOUBLE_EQ(ch.position, length) << "paused at the end";
            ch.setPause(false);
        }
        media::AudioSystem::startPending();
        const std::int64_t from = frames();
        steps(30);
        // The output mixes ~1 ms behind the sources: the first 5 ms after
        // the pause hold the sound's own end.
        EXPECT_LT(rms(from + RATE / 200, frames()), 0.001) << "the end was played again";
        EXPECT_EQ(finishedAt.size(), c.replace ? 0u : 1u) << "the end, reported by the resumed instance";
        ch.stopSound();
        steps(10);
    }
}

TEST_F(ChannelLoopback, ALoopedChannelPausedAtItsLoopPointResumesThere) {
    // Paused at the first read past a loop point (music and an effect, with
    // no update since the mix passed it), resumed a moment later: it goes on
    // from the start of the pass, loops on, and reports no end.
    struct Case {
        const char* what;
        bool stream;
        std::int64_t frames;
    };
    const Case cases[] = {{"short music", true, RATE * 3 / 10},
                          {"music of two pieces", true, RATE * 3 / 2},
                          {"effect", false, RATE / 5}};
    constexpr int step = 147;
    int id = 281;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeOgg(std::string("assets/") + (c.stream ? "music" : "sfx") + "/sound-" + std::to_string(id) + ".ogg",
                 testsupport::sineWave(c.frames, 2, RATE), 2);
        Sound clip(id, "Loop", c.stream, true, 0, 1, 0, 0);
        ++id;
        if (!c.stream) clip.loadGraphics();
        const double length = double(c.frames) * 1000.0 / RATE;
        auto& ch = *channels[8];
        finishedAt.clear();
        ASSERT_TRUE(ch.loopSound(&clip));
        media::AudioSystem::startPending();
        std::vector<std::int16_t> buf(step * 2);
        double last = 0, at = 0;
        for (std::int64_t done = 0; done < c.frames + 4 * step; done += step) {
            media::AudioSystem::render(buf.data(), step);
            out.insert(out.end(), buf.begin(), buf.end());
            at = ch.currentSound->position();
            if (at < last) break;
            last = at;
        }
        EXPECT_GT(last, length - 4.0 * step * 1000 / RATE) << "a read going back before the loop point";
        EXPECT_LT(at, 2.0 * step * 1000 / RATE) << "the first read past the loop point";
        ch.setPause(true);
        EXPECT_DOUBLE_EQ(ch.position, at);
        steps(5);
        ch.setPause(false);
        media::AudioSystem::startPending();
        steps(20);  // 200 ms on from where it paused
        const double expected = std::fmod(at + 200, length);
        EXPECT_NEAR(ch.currentSound->position(), expected, 12);
        EXPECT_GT(rms(frames() - STEP * 10, frames()), 0.2) << "it plays on";
        steps(static_cast<int>(c.frames / STEP) + 10);  // past the next loop point
        EXPECT_TRUE(ch.currentSound->isPlaying());
        EXPECT_TRUE(finishedAt.empty());
        ch.stopSound();
        steps(10);
    }
}

// NaN is no volume, pan or place, at the engine's channels nor at the
// platform's sounds. A refused volume leaves the channel's own, so the next
// clip plays at the level set before (OpenAL refuses a NaN gain, and the
// clip played at full level: rms 0.355 where 0.1 gives 0.0355); a direct
// write of NaN into the master volume, and a platform sound started or
// turned with a NaN volume or pan, never play louder than asked.
TEST_F(ChannelLoopback, NoNumberAsAVolumeOrPanLeavesTheNextClipAtItsLevel) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double INF = std::numeric_limits<double>::infinity();
    writeOgg("assets/sfx/sound-40.ogg", testsupport::sineWave(RATE, 1, RATE), 1);
    Sound clip(40, "Tone", false, false, 0, 1, 0, 0);
    clip.loadGraphics();
    auto& ch = *channels[2];
    // The level of the tone at full volume, then at the channel's 0.1.
    ch.playSound(&clip);
    media::AudioSystem::startPending();
    steps(30);
    const double full = rms(STEP * 5, STEP * 30);
    ASSERT_GT(full, 0.2);
    ch.stopSound();
    ch.setVolume(0.1);
    std::int64_t from = frames();
    ch.playSound(&clip);
    media::AudioSystem::startPending();
    steps(30);
    const double tenth = rms(from + STEP * 5, frames());
    EXPECT_NEAR(tenth / full, 0.1, 0.01);
    ch.stopSound();
    steps(5);
    struct Row {
        const char* name;
        std::function<void()> call;
    };
    const Row rows[] = {
        {"setVolume(NaN)", [&] { ch.setVolume(NaN); }},
        {"setVolume(inf)", [&] { ch.setVolume(INF); }},
        {"setPanning(NaN)", [&] { ch.setPanning(NaN); }},
        {"setPanning(-inf)", [&] { ch.setPanning(-INF); }},
        {"fadeSound(1, NaN)", [&] { ch.fadeSound(1, NaN); }},
        {"fadeSound(NaN, 1)", [&] { ch.fadeSound(NaN, 1); }},
        {"fadeInSound(inf)", [&] { ch.fadeInSound(INF); }},
        {"playSound at NaN ms", [&] { ch.playSound(&clip, NaN); }},
        {"loopSound at inf ms", [&] { ch.loopSound(&clip, INF); }},
    };
    for (const Row& r : rows) {
        const double volume = ch.volume, pan = ch.panning;
        r.call();
        EXPECT_EQ(ch.volume, volume) << r.name;
        EXPECT_EQ(ch.panning, pan) << r.name;
        EXPECT_EQ(ch.currentSound, nullptr) << r.name << ": a refused start played";
        from = frames();
        ch.playSound(&clip);
        media::AudioSystem::startPending();
        steps(30);
        EXPECT_NEAR(rms(from + STEP * 5, frames()) / full, 0.1, 0.01) << r.name << ": the next clip's level";
        ch.stopSound();
        steps(5);
    }
    // The master volume written directly as NaN: the clip is not played loud.
    SoundChannel::masterVolume = NaN;
    from = frames();
    ch.playSound(&clip);
    media::AudioSystem::startPending();
    steps(30);
    EXPECT_LT(rms(from + STEP * 5, frames()), tenth * 1.1) << "a NaN master volume played the clip loud";
    ch.stopSound();
    SoundChannel::masterVolume = 1;
    steps(5);
    // The platform's own sounds: started with no number as the volume or the
    // pan, and turned to one while playing.
    for (media::SoundTransform t : {media::SoundTransform{NaN, 0}, media::SoundTransform{INF, 0},
                                    media::SoundTransform{0.1, NaN}}) {
        from = frames();
        auto playing = clip.src->play(0, 0, t);
        ASSERT_TRUE(playing);
        media::AudioSystem::startPending();
        steps(30);
        EXPECT_LT(rms(from + STEP * 5, frames()), tenth * 1.1)
            << "started with volume " << t.volume << " and pan " << t.pan;
        playing->stop();
        steps(5);
    }
    from = frames();
    auto playing = clip.src->play(0, 0, media::SoundTransform{0.1, 0});
    media::AudioSystem::startPending();
    steps(10);
    playing->setSoundTransform(media::SoundTransform{NaN, NaN});
    EXPECT_EQ(playing->soundTransform().volume, 0.1);
    EXPECT_EQ(playing->soundTransform().pan, 0);
    steps(20);
    EXPECT_NEAR(rms(from + STEP * 15, frames()) / full, 0.1, 0.01) << "turned to NaN while playing";
    playing->stop();
}
