#pragma once
// Engine sound classes on the headless output with a clock the test moves:
// 32 channels, effects made of generated samples, "sound finished" recorded.
#include "models/resource/Resource.h"
#include "io/Data.h"
#include "models/resource/AssetSource.h"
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

// Effects made of generated samples (one frame per millisecond, 1000 ms
// unless a length is set), files named by where music is streamed from.
class GeneratedSounds : public velmora::AssetSource {
public:
    std::shared_ptr<platform::media::Sound> sound(const std::string& path) override {
        loadedPaths.push_back(path);
        auto it = lengths.find(path);
        int ms = it == lengths.end() ? 1000 : it->second;
        return platform::media::Sound::fromPCM(path, std::vector<std::int16_t>(static_cast<std::size_t>(ms), 900), 1,
                                               1000);
    }
    std::string path(const std::string& asset) override {
        askedPaths.push_back(asset);
        return musicDir + asset;
    }
    Image image(const std::string&, bool) override { return nullptr; }
    std::optional<std::string> text(const std::string&) override { return std::nullopt; }
    Bytes bytes(const std::string&) override { return nullptr; }

    std::vector<std::string> loadedPaths;
    std::map<std::string, int> lengths;
    std::vector<std::string> askedPaths;
    std::string musicDir;
};

class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::media::AudioSystem::start(platform::media::AudioBackend::Headless, [this] { return clock; });
        for (int i = 0; i < velmora::SoundChannel::CHANNEL_COUNT; ++i)
            channels.push_back(std::make_unique<velmora::SoundChannel>(i, [this](int n) { onFinished(n); }));
        velmora::Data::createInMemory({}, sounds);
        velmora::testing::gameWithAtlases({{activeAtlas, true}});
        oldTrace = platform::setTraceOutput(
            [this](std::string_view m, const platform::SourcePos&) { traced.emplace_back(m); });
    }
    void TearDown() override {
        channels.clear();
        platform::media::AudioSystem::shutdown();
        velmora::GameModel::resetStatics();
        velmora::Data::resetStatics();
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
        sounds.lengths["assets/sfx/sound-" + std::to_string(id) + ".ogg"] = ms;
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
    // Where the sound resources read their files (the game data's source).
    GeneratedSounds sounds;
    std::vector<std::string>& loadedPaths = sounds.loadedPaths;
    std::vector<std::string> traced;
    platform::TraceOutput oldTrace;
};
