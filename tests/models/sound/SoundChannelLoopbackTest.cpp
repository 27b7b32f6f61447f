// Engine channels playing music and effects through OpenAL's loopback device.
#include "models/sound/Sound.h"
#include "models/sound/SoundChannel.h"
#include "io/Data.h"
#include "models/resource/AssetSource.h"
#include "utils/motion/TweenManager.h"
#include "platform/media/AudioSystem.h"
#include "platform/media/Sound.h"
#include "support/OggWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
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
