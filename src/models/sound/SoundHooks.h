#pragma once
// What the sound classes need of the running engine and of the asset
// front-end. SEAM: the engine sets these when it creates its channels; until
// then "sound finished" goes nowhere and sound files are read from the
// working directory.
#include <functional>
#include <memory>
#include <string>

namespace platform::media {
class Sound;
}

namespace velmora {

class SoundChannel;

struct SoundHooks {
    // Engine.soundFinished: a non-looping channel's clip ended by itself.
    static std::function<void(int channelNum)> soundFinished;
    // The engine's channel with that number (0 .. 31), or null.
    static std::function<SoundChannel*(int channelNum)> channel;
    // The asset front-end: a decoded effect at an asset path, and the file
    // path of an asset (for music, which is streamed from its file).
    static std::function<std::shared_ptr<platform::media::Sound>(const std::string& assetPath)> getSound;
    static std::function<std::string(const std::string& assetPath)> getPath;

    static void resetStatics();
};

}  // namespace velmora
