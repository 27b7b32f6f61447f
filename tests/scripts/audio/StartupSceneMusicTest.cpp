// The game's music as the player hears it from the start: the start-up scene
// loops the base and its three layers on channels 9 to 12, silent, and fades
// them in; on the title the four are held at levels of the test's own and
// the mix is checked sample by sample against the music files, through two
// loop points of each.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "models/sound/SoundChannel.h"
#include "platform/media/AudioSystem.h"
#include "platform/media/SoundChannel.h"
#include "platform/media/VorbisDecoder.h"
#include "support/GameDriver.h"
#include "support/LoopedOutput.h"

namespace velmora::testing {
namespace {

constexpr int TITLE = 3;
constexpr int RATE = platform::media::AudioSystem::LOOPBACK_RATE;
constexpr int STEP = RATE * 17 / 1000;  // one frame
constexpr int BASE_CHANNEL = 9;

TEST(StartupSceneMusic, BaseAndLayersStayOnOneSampleThroughTwoLoopPoints) {
    GameDriver::Options options;
    options.loopbackAudio = true;
    // Frames of 17 ms: a pass of 20 s ends inside one, as an output device's
    // mix runs on its own clock, not the game's.
    options.frameMs = 17;
    GameDriver game(options);
    ASSERT_TRUE(game.waitForScene(TITLE));
    game.runFor(8000);  // the title's fades are over

    // The music files as they decode (the game runs in the build tree).
    std::vector<std::vector<std::int16_t>> passes;
    for (int i = 0; i < 4; ++i)
        passes.push_back(
            platform::media::VorbisDecoder("assets/music/sound-" + std::to_string(325 + i) + ".ogg").decodeAll());
    const auto pass = static_cast<std::int64_t>(passes[0].size() / 2);

    // Each layer at a level of its own, so that the mix tells them apart.
    const double levels[] = {0.5, 0.3, 0.2, 0.4};
    for (int i = 0; i < 4; ++i) Script::setVolumeForChannel(levels[i], BASE_CHANNEL + i);
    const auto& audio = game.audio();
    const auto pinned = static_cast<std::int64_t>(audio.size() / 2);
    auto& base = *Engine::engine->channels[BASE_CHANNEL];
    ASSERT_TRUE(base.currentSound);
    const std::int64_t started = pinned - std::llround(base.currentSound->position() * RATE / 1000);
    for (int i = 1; i < 4; ++i) {
        auto& layer = *Engine::engine->channels[BASE_CHANNEL + i];
        ASSERT_TRUE(layer.currentSound) << "layer " << i;
        EXPECT_EQ(layer.currentSound->position(), base.currentSound->position()) << "layer " << i;
    }
    // On to the second loop point of every layer and a second beyond.
    const std::int64_t loopsAt = started + 2 * pass;
    game.runFor(static_cast<int>((loopsAt + RATE - pinned) * 1000 / RATE));

    std::vector<testsupport::LoopedLayer> layers;
    for (int i = 0; i < 4; ++i) layers.push_back({&passes[i], levels[i], started - 2 * STEP});
    testsupport::alignStarts(audio, layers, pinned + RATE, 4096, 0, 4 * STEP);
    EXPECT_LE(std::abs(layers[0].start - started), STEP) << "the base's position is " << base.currentSound->position();
    // All four on one start, from the first mix after the pinning to past the
    // second loop point; one layer a frame late would stray by hundreds.
    auto [at, stray] = testsupport::worstStray(audio, layers, pinned + 2 * STEP, static_cast<std::int64_t>(audio.size() / 2));
    EXPECT_LE(stray, 4) << double(at - layers[0].start) / RATE << " s into the music (a pass is "
                        << double(pass) / RATE << " s)";
    EXPECT_GT(static_cast<std::int64_t>(audio.size() / 2), layers[0].start + 2 * pass);
}

}  // namespace
}  // namespace velmora::testing
