#pragma once
// Engine sound classes on the headless output with a clock the test moves:
// 32 channels, effects made of generated samples, "sound finished" recorded.
#include "models/resource/Resource.h"
#include "models/resource/ResourceAssets.h"
#include "models/sound/Sound.h"
#include "models/sound/SoundChannel.h"
#include "utils/motion/TweenManager.h"
#include "platform/Trace.h"
#include "platform/media/AudioSystem.h"
#include "platform/media/Sound.h"
#include "support/BareEngine.h"
#include "support/DataInMemory.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::media::AudioSystem::start(platform::media::AudioBackend::Headless, [this] { return clock; });
        for (int i = 0; i < velmora::SoundChannel::CHANNEL_COUNT; ++i)
            channels.push_back(std::make_unique<velmora::SoundChannel>(i, [this](int n) { onFinished(n); }));
        velmora::ResourceAssets::getSound = [this](const std::string& path) {
            loadedPaths.push_back(path);
            auto it = lengths.find(path);
            int ms = it == lengths.end() ? 1000 : it->second;
            // One frame per millisecond.
            return platform::media::Sound::fromPCM(path, std::vector<std::int16_t>(static_cast<std::size_t>(ms), 900),
                                                   1, 1000);
        };
        velmora::testing::gameWithAtlases({{activeAtlas, true}});
        oldTrace = platform::setTraceOutput(
            [this](std::string_view m, const platform::SourcePos&) { traced.emplace_back(m); });
    }
    void TearDown() override {
        channels.clear();
        platform::media::AudioSystem::shutdown();
        velmora::ResourceAssets::resetStatics();
        velmora::GameModel::resetStatics();
        velmora::SoundChannel::resetStatics();
        velmora::TweenManager::resetStatics();
        platform::setTraceOutput(oldTrace);
    }
    // Engine steps of 10 ms: the tweens advance, then the output updates.
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            clock += 10;
            velmora::TweenManager::update(10);
            platform::media::AudioSystem::update();
        }
    }
    // An effect loaded with its atlas (atlas 1 is active).
    std::unique_ptr<velmora::Sound> effect(int id, int ms = 1000) {
        lengths["assets/sfx/sound-" + std::to_string(id) + ".ogg"] = ms;
        return std::make_unique<velmora::Sound>(id, "effect" + std::to_string(id), false, false, 0.0, 1.0, 0,
                                                activeAtlas);
    }
    velmora::SoundChannel& ch(int n) { return *channels.at(static_cast<std::size_t>(n)); }

    double clock = 0;
    int activeAtlas = 1;
    // The channels are the current engine's, as the sound classes find them.
    velmora::testing::BareEngine engine{true};
    std::vector<std::unique_ptr<velmora::SoundChannel>>& channels = engine.channels;
    // What the channels report a clip's own end to.
    std::function<void(int)> onFinished = [this](int n) { finished.push_back(n); };
    std::vector<int> finished;
    std::vector<std::string> loadedPaths;
    std::map<std::string, int> lengths;
    std::vector<std::string> traced;
    platform::TraceOutput oldTrace;
};
